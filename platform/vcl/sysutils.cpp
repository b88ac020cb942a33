/*
 * Splits file names, converts numbers and turns UTF-8 literals into text of the active code page.
 * The file-name functions share one forward scan that steps by whole characters, and they work on
 * the bytes alone without touching the file system. Text that cannot be converted ends in an
 * exception built from a MessageText.
 */
#include "sysutils.h"

#include "kernel/codepage.h"

#include <charconv>
#include <optional>

namespace vcl {

namespace {

// Position of the last byte of `text` that is one of `delimiters` and starts a character, or npos.
std::size_t lastDelimiter(std::string_view text, std::string_view delimiters) {
    const win16::CodePage cp = win16::ActiveCodePage();
    std::size_t found = std::string_view::npos;
    // Runs forward because whether a byte is a lead or a trail byte is known only by walking from
    // the start; later hits overwrite earlier ones.
    for (std::size_t i = 0; i < text.size(); i += win16::CharSize(cp, text, i))
        if (delimiters.find(text[i]) != std::string_view::npos) found = i;
    return found;
}

} // namespace

std::string Ansi(std::string_view utf8Literal) {
    std::optional<std::string> text = win16::FromUtf8(utf8Literal);
    if (!text) throw Exception("text not representable in the active code page");
    return *std::move(text);
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    // Searching for both delimiters lets a later slash win over a folder's dot: "a.b/c" finds the
    // slash at 3, so the extension is appended.
    const std::size_t at = lastDelimiter(fileName, "./");
    std::string out(
        fileName.substr(0, at != std::string_view::npos && fileName[at] == '.' ? at : fileName.size()));
    out += extension;
    return out;
}

std::string ExtractFilePath(std::string_view fileName) {
    const std::size_t at = lastDelimiter(fileName, "/");
    return at == std::string_view::npos ? std::string() : std::string(fileName.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view fileName) {
    const std::size_t at = lastDelimiter(fileName, "/");
    return std::string(at == std::string_view::npos ? fileName : fileName.substr(at + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    const std::size_t at = lastDelimiter(fileName, "./");
    return at == std::string_view::npos || fileName[at] != '.' ? std::string()
                                                               : std::string(fileName.substr(at));
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::int32_t StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string_view digits = text.substr(i);
    std::int64_t value = 0;
    const bool allDigits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // Zeros go before the length test, so "000000000042" passes as two digits; one digit is kept
    // so that "0" still parses.
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    // Ten digits make at most 9999999999, which fits 64 bits, so the range test sees the true
    // value and accepts -2147483648.
    if (allDigits && digits.size() <= 10) {
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (negative) value = -value;
        if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<std::int32_t>(value);
    }
    throw EConvertError(MessageText(ProgramText("Messages", "'%1' は整数ではありません"))
                            .Arg(MessageText::Verbatim(std::string(text))));
}

} // namespace vcl
