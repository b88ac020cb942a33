// What the class library needs of a desktop: showing forms and mirroring their controls, the
// message loop, and the modal boxes, dialogs and menus. The headless backend has no windows; the
// Qt backend shows real ones.
#pragma once

#include "texts.h"
#include "win16.h"

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

class TApplication;
class TControl;
class TForm;
class TMenuItem;
class TOpenDialog;
class TPopupMenu;

// What changed on a control (or on a form, which is a control too).
enum class Change {
    Bounds,  // Left, Top, Width, Height, client size
    Caption, // caption or text
    Hint,    // hint text or hint switch
    Font,
    Glyph,
    Visible,
    Enabled,
    Checked,
    Style, // form style, border, button kind, alignment and the like
    Focus,
};

class Backend {
public:
    virtual ~Backend() = default;

    // A form is to be shown modelessly (made visible, brought to the front, activated as the desktop
    // activates a window that comes up) or hidden.
    virtual void ShowForm(TForm& form) = 0;
    virtual void HideForm(TForm& form) = 0;
    // The model of `control` changed; a backend with windows mirrors it.
    virtual void Changed(TControl& control, Change what) = 0;
    // The form is going away; forget everything about it.
    virtual void FormDestroyed(TForm& form) = 0;
    // A control is going away before its form (its children, if any, are still there).
    virtual void ControlDestroyed(TControl& control) = 0;

    // Runs the message loop until Terminate. Posted messages are dispatched on this loop.
    virtual void Run(TApplication& application) = 0;
    virtual void Terminate() = 0;
    // Ends the process at once with `code`, without closing any window.
    virtual void Halt(int code) = 0;

    // Modal: a message box (returns the button pressed), the file-open dialog (the chosen full name,
    // or nothing when cancelled), a pop-up menu at a screen point (the chosen item or null). The
    // box's caption is a name (the title, the program file's name) and shows as it stands.
    virtual int MessageBox(const MessageText& text, std::string_view caption, win16::UINT style) = 0;
    virtual std::optional<std::string> OpenFileDialog(const TOpenDialog& dialog) = 0;
    virtual TMenuItem* PopupMenu(TPopupMenu& menu, int x, int y) = 0;

    // One run of the program per settings file: true when this run is the only one for `file` (and
    // from now on brings itself forward when another run asks), false when a running copy was asked
    // to come forward instead. A backend without a desktop has no other runs to meet.
    virtual bool ClaimSettingsFile(const std::string& /*file*/) { return true; }
};

} // namespace vcl
