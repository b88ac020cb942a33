// The platform's "ANSI" code page and everything that knows about it: the lead-byte test, stepping
// over characters, and conversion to and from UTF-8 (the toolkit's and the file system's encoding).
#pragma once

#include "win16.h"

#include <optional>
#include <string>
#include <string_view>

namespace win16 {

enum class CodePage : UINT { Utf8 = 65001, ShiftJis = 932 };

// Chosen once per process, on first use: the program's switch <NAME>_CODEPAGE (932 or 65001; see
// application_name.h; a process that gave no name has no switch) if set, else Shift-JIS when the
// locale's codeset is Shift-JIS / Windows-31J, else UTF-8.
CodePage ActiveCodePage();

// The choice above as a pure function, for the start-up and its tests. `env` is the switch's value or
// null, `codeset` the locale's codeset name.
CodePage ChooseCodePage(const char* env, std::string_view codeset);

// True for the first byte of a double-byte character. UTF-8 has no such bytes in this sense: none of
// its continuation bytes can be mistaken for an ASCII delimiter.
bool IsLeadByte(CodePage cp, BYTE ch);

// Bytes taken by the character that starts at `pos` (1 or 2; 1 for a lead byte at the very end).
std::size_t CharSize(CodePage cp, std::string_view text, std::size_t pos);

// The bytes of `text` that a text of at most `capacity` bytes keeps. In UTF-8 it ends on a whole
// character: a character cut in two would make the whole text unreadable, and an incomplete character
// at the end of `text` itself (a cut made before) goes too. In Shift-JIS the first `capacity` bytes,
// a lead byte possibly alone, as the original platform's cuts and files have it.
std::size_t CutLength(CodePage cp, std::string_view text, std::size_t capacity);

// The same cut, ending on a whole character in every code page: in Shift-JIS a lead byte whose trail
// byte is not kept goes too, and so does one that ends `text` itself (a cut made before).
std::size_t WholeCutLength(CodePage cp, std::string_view text, std::size_t capacity);

// Strict conversions: a text that cannot be represented is an error (nullopt), never a substitute.
std::optional<std::string> ToUtf8(std::string_view text, CodePage cp);
std::optional<std::string> FromUtf8(std::string_view utf8, CodePage cp);
inline std::optional<std::string> ToUtf8(std::string_view text) {
    return ToUtf8(text, ActiveCodePage());
}
inline std::optional<std::string> FromUtf8(std::string_view utf8) {
    return FromUtf8(utf8, ActiveCodePage());
}

bool IsValidUtf8(std::string_view text);

} // namespace win16
