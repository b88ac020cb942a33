// A component that makes the window of the form that owns it a target for files dropped from a file
// manager, and reports every drop as an event.
#pragma once

#include "classes.h"
#include "win16.h"

#include <memory>

class TDragDrop : public vcl::TComponent {
public:
    explicit TDragDrop(vcl::TComponent* AOwner);
    ~TDragDrop() override;

    bool Enabled() const { return enabled_; }
    // Registers or withdraws the window with the shell; writing the value it has calls nothing.
    void SetEnabled(bool value);
    // Called once per drop, with Files filled and the drop handle already released.
    vcl::TNotifyEvent OnDrop;
    // The dropped names, index 0 first, while OnDrop runs; empty at every other time.
    const vcl::TStringList& Files() const { return *files_; }
    // Where the last drop took place, in client coordinates of the window; (0, 0) before any.
    win16::POINT DropPoint() const { return dropPoint_; }
    win16::HWND WindowHandle() const { return windowHandle_; }

    // The window's procedure while the component exists: drops go to DropFiles, every other message
    // to the procedure that the window had before.
    void WndProc(vcl::TMessage& message);

protected:
    // Reads one drop and reports it; a derived class may read drops its own way.
    virtual void DropFiles(win16::HDROP drop);

private:
    bool enabled_ = false;
    win16::HWND windowHandle_{};
    win16::WNDPROC previousWndProc_{};
    win16::WNDPROC wndProcThunk_{};
    std::unique_ptr<vcl::TStringList> files_ = std::make_unique<vcl::TStringList>();
    win16::POINT dropPoint_{};
};
