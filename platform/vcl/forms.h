// Forms (the program's windows) and the application object that creates them and runs the loop.
#pragma once

#include "backend.h"
#include "controls.h"
#include "make.h" // how a form makes its components

#include <exception>
#include <memory>
#include <string>

namespace vcl {

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TFormBorderStyle { bsSizeable, bsDialog, bsSingle, bsNone };
enum class TPosition { poDesigned, poScreenCenter };

// A form's Left and Top are the outer corner of a frame of this size around the client area.
inline constexpr int FrameLeft = 3;
inline constexpr int FrameTop = 26;
inline constexpr int FrameRight = 3;
inline constexpr int FrameBottom = 3;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // The form's window, made on first use.
    win16::HWND Handle();
    bool HandleAllocated() const { return handle_ != win16::HWND{}; }

    int ClientWidth() const { return Width() - FrameLeft - FrameRight; }
    int ClientHeight() const { return Height() - FrameTop - FrameBottom; }
    void SetClientSize(int width, int height) {
        SetBounds(Left(), Top(), width + FrameLeft + FrameRight, height + FrameTop + FrameBottom);
    }

    TFormStyle FormStyle() const { return formStyle_; }
    // Changing the style keeps the window handle: the backend re-creates its native window, if it must.
    void SetFormStyle(TFormStyle style);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    bool Active() const { return active_; }
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);

    // Modeless: makes the form visible and brings it to the front; a visible form just comes forward.
    // The first showing of a centred form centres it on the monitor that dialogs open on, and so
    // does a later one that would find it on no monitor; otherwise it stays where it was last.
    // OnShow runs first, while a hidden form is still hidden: what it sets is where the window comes up.
    void Show();
    void Hide();
    // Hides a dialog; closing the main form ends the program.
    void Close();

    TNotifyEvent OnActivate;
    TNotifyEvent OnShow;

    // The form's own window procedure: activation and close arrive here as messages.
    virtual void WndProc(TMessage& message);
    // The desktop moved the window or changed its active state.
    void MovedByDesktop(int left, int top) { SetBoundsFromDesktop(left, top, Width(), Height()); }

private:
    win16::HWND handle_{};
    win16::WNDPROC proc_{};
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TPosition position_ = TPosition::poDesigned;
    TWinControl* activeControl_ = nullptr;
    bool active_ = false;
    bool shownBefore_ = false;
};

// What a hint about to show is for: the control whose hint it is.
struct THintInfo {
    const TControl* HintControl = nullptr;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplication : public TComponent {
public:
    // Makes this the program's application object (`Application`) over `backend`.
    explicit TApplication(std::unique_ptr<vcl::Backend> backend);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }

    // Creates a form owned by the application; the first one becomes the main form.
    template <class T> void CreateForm(T*& reference) {
        reference = Create<T>(this);
        if (mainForm_ == nullptr) mainForm_ = reference;
    }
    TForm* MainForm() const { return mainForm_; }
    // The application's own window, by which the desktop lists the program.
    win16::HWND Handle();
    // The full name of the program's file, as the system reports it; empty when it cannot.
    static std::string ExeName();

    // Shows the main form and processes messages until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Ends the program at once with `code`; no window gets its close events.
    void Halt(int code);

    // The error box: the exception's message followed by "。", under the title, error icon, OK.
    void HandleException(TObject* sender, std::exception_ptr error);
    // The plain message box: modal, centred, one OK button, the program file's name as caption.
    void ShowMessage(const MessageText& text);
    // The monitors changed (the backend tells): a shown form whose client area is on none of them
    // any more comes back, the main form to the primary monitor's corner as its frame puts it at
    // the start, any other centred again where dialogs open. Nothing is stored.
    void MonitorsChanged();

    vcl::Backend& Backend() { return *backend_; }

    // Called before each hint shows, with the text it would show; may change it or cancel it.
    TShowHintEvent OnShowHint;

private:
    friend class TForm;
    void FormDestroyed(const TForm* form) {
        if (form == mainForm_) mainForm_ = nullptr;
    }

    std::unique_ptr<vcl::Backend> backend_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    win16::HWND handle_{};
    win16::WNDPROC proc_{};
    bool showHint_ = true;
    bool terminated_ = false;
};

// The program's application object, while one exists.
extern TApplication* Application;

// The plain message box of the application.
void ShowMessage(const MessageText& text);

// Where dialogs and message boxes open: the monitor that shows most of the main form's client
// area, or the primary one while none does.
win16::RECT DialogMonitor();

} // namespace vcl
