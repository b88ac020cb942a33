// Run-time routines of the class library: exceptions, file-name parts, number conversions, and the
// bridge from the program's UTF-8 source literals to texts in the active code page.
#pragma once

#include "texts.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace vcl {

// The base of the class library's exceptions. `Message` is in the active code page, as the program
// says it; `Text` is the same message as its template and arguments, for the error box.
class Exception : public std::exception {
public:
    explicit Exception(MessageText text) : Message(text.Composed()), Text(std::move(text)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
    MessageText Text;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A literal of the program's source (UTF-8) as a text in the active code page. Throws Exception
// when the code page cannot represent it, which only a literal outside code page 932 can cause.
std::string Ansi(std::string_view utf8Literal);

// The file-name parts, with '/' as the only delimiter and double-byte characters stepped over whole.
// ChangeFileExt replaces everything from the last '.' that follows the last '/', or appends.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
// Up to and including the last '/'; empty without one.
std::string ExtractFilePath(std::string_view fileName);
// Everything after the last '/'.
std::string ExtractFileName(std::string_view fileName);
// From the last '.' that follows the last '/' to the end, dot included; empty without one.
std::string ExtractFileExt(std::string_view fileName);

std::string IntToStr(std::int64_t value);
// Decimal text to a 32-bit integer: leading blanks and one sign are accepted, nothing else.
// Throws EConvertError "'<text>' は整数ではありません" on anything else or outside the 32-bit range,
// the text as the template's argument.
std::int32_t StrToInt(std::string_view text);

} // namespace vcl
