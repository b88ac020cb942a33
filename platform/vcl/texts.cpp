/*
 * Builds messages as trees of a template and its arguments, and flattens them to one string.
 * Composed resolves nested arguments first, then hands the finished strings to ComposeText.
 * ProgramText goes through Ansi, so a literal the code page cannot represent throws.
 */
#include "texts.h"

#include "sysutils.h"

namespace vcl {

std::string ProgramText(std::string_view /*where: for the catalogue only*/, std::string_view utf8Source) {
    return Ansi(utf8Source);
}

MessageText MessageText::Verbatim(std::string text) {
    MessageText verbatim(std::move(text));
    verbatim.verbatim_ = true;
    return verbatim;
}

MessageText& MessageText::Arg(MessageText argument) & {
    args_.push_back(std::move(argument));
    return *this;
}

MessageText&& MessageText::Arg(MessageText argument) && {
    args_.push_back(std::move(argument));
    return std::move(*this);
}

std::string MessageText::Composed() const {
    std::vector<std::string> args;
    args.reserve(args_.size());
    for (const MessageText& arg : args_)
        args.push_back(arg.Composed());
    return args.empty() ? text_ : ComposeText(text_, args);
}

std::string ComposeText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        // Only one digit is read: "%12" gives argument 1 followed by "2". With two arguments, "%3"
        // is copied as written.
        if (c == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vcl
