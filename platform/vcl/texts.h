// The program's own texts. They are written as the program shows them in Japanese, its source
// language, and kept so in the model; the backend looks each one up in the catalogue of the user's
// language where it reaches the screen. A message box's text travels as its template and arguments,
// so that a translated template is filled with the same arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// A text of the program (UTF-8 source) in the active code page, marked for the catalogue. `where`
// is the catalogue's context, the place that shows the text: the name of the form whose window
// shows it ("Form1", "BtnBottomDlg", ...), or "Messages" for the message and error boxes. lupdate
// finds every call by this name (translations/catalogue.sh); the backend looks the text up in the
// context of the form that shows it.
std::string ProgramText(std::string_view where, std::string_view utf8Source);

// The context of the message and error boxes.
inline constexpr std::string_view MessagesContext = "Messages";

// The text of a message box: one of the program's texts, whole or a template with %1, %2, ... for
// its arguments, or a verbatim text (a file name, a number, a stored value) that is never looked
// up. All in the active code page.
class MessageText {
public:
    MessageText(std::string text) : text_(std::move(text)) {}
    MessageText(const char* text) : text_(text) {}
    static MessageText Verbatim(std::string text);

    // Fills the next placeholder: the first Arg is %1.
    MessageText& Arg(MessageText argument) &;
    MessageText&& Arg(MessageText argument) &&;

    const std::string& Source() const { return text_; }
    bool IsVerbatim() const { return verbatim_; }
    const std::vector<MessageText>& Args() const { return args_; }
    // The text as the program's own language says it.
    std::string Composed() const;

private:
    std::string text_;
    std::vector<MessageText> args_;
    bool verbatim_ = false;
};

// `format` with %1 to %9 replaced by the arguments in one pass, so an argument
// holding "%2" stays as it is; a placeholder without an argument stays as written. Bytes only: '%' and digits
// are never part of a double-byte character in code page 932 or UTF-8.
std::string ComposeText(std::string_view format, const std::vector<std::string>& args);

} // namespace vcl
