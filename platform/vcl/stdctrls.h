// Standard controls: push buttons, edit boxes, check boxes and labels.
#pragma once

#include "controls.h"

namespace vcl {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    // The Enter key presses the default button unless another button has the focus; Esc presses
    // the cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);

private:
    bool default_ = false;
    bool cancel_ = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    const std::string& Text() const { return Caption(); }
    // Setting the text clears Modified, as WM_SETTEXT clears an edit control's modification flag.
    void SetText(std::string text) {
        modified_ = false;
        SetCaption(std::move(text));
    }
    // The user typed: the model takes the text without echoing it to the desktop.
    void TextFromDesktop(std::string text);
    // Whether the user has changed the text since it was last set (EM_GETMODIFY). A handler that sets
    // the text on the user's behalf (a browse, a clear) says so with SetModified (EM_SETMODIFY).
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    bool modified_ = false;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // A click toggles the box, then runs OnClick.
    void Click() override;

private:
    bool checked_ = false;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // An auto-sized label takes the size of its text; the backend measures it.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

private:
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
};

} // namespace vcl
