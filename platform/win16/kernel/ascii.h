// ASCII case rules. Only A–Z and a–z change case, so these are safe on bytes of any code page
// whose trail bytes may fall in that range only where the caller already walks whole characters.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace win16 {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](char c) { return AsciiLower(c); });
    return out;
}
inline std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](char c) { return AsciiUpper(c); });
    return out;
}

constexpr bool AsciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace win16
