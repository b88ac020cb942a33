// The blanks around the texts of desktop files and of the desktop tools' answers.
#pragma once

#include <string_view>

namespace win16 {

// `s` without the spaces, tabs and carriage returns (a CRLF line seen by a reader that splits at LF)
// at either end.
constexpr std::string_view TrimBlanks(std::string_view s) {
    constexpr auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace win16
