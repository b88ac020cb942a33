// Enter and Esc in a form: which button they press is the class library's rule, the same on every
// desktop. A backend only delivers the key.
#pragma once

namespace vcl {

class TForm;

enum class TDialogKey { Enter, Escape };

// Enter presses the button that has the focus, or the form's default button when no button has it;
// Esc presses the form's cancel button. Only a button that could take the focus is pressed: it and
// every parent up to the form visible and enabled. Of several default (or cancel) buttons the first
// in the form's control order counts. True when a button was pressed.
bool PressDialogKey(TForm& form, TDialogKey key);

} // namespace vcl
