// UTF-16 byte streams and the text the platform keeps them as. UTF-16 is held as WTF-8: UTF-8 that
// also encodes unpaired surrogates, so that any sequence of code units comes back out exactly as it
// went in (a damaged settings file is written back as it was, not repaired behind its owner's back).
#pragma once

#include <string>
#include <string_view>

namespace win16 {

enum class ByteOrder { LittleEndian, BigEndian };

// Code units of `bytes` (an even count; a last odd byte is the caller's to keep) as WTF-8.
std::string DecodeUtf16(std::string_view bytes, ByteOrder order);

// WTF-8 or UTF-8 text as UTF-16 code units. A byte that starts no well-formed sequence becomes
// U+FFFD rather than a guess.
std::string EncodeUtf16(std::string_view text, ByteOrder order);

} // namespace win16
