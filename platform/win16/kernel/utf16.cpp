// UTF-16 <-> WTF-8.
#include "kernel/utf16.h"

namespace win16 {

namespace {

// Converts between UTF-16 bytes in either order and WTF-8 text, one code point at a time. Decoding
// joins a high surrogate with the low one right behind it and writes four bytes; a surrogate
// without a partner goes through AppendUtf8 as three bytes, which encoding turns back into the
// same unit. No state is kept between calls, so a pair split over two DecodeUtf16 calls comes out
// as two lone surrogates.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// `u` has to fit in 16 bits, since the casts drop anything higher; EncodeUtf16 splits larger code
// points into two units first.
void AppendUnit(std::string& out, char32_t u, ByteOrder order) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    const bool big = order == ByteOrder::BigEndian;
    out += big ? high : low;
    out += big ? low : high;
}

} // namespace

std::string DecodeUtf16(std::string_view bytes, ByteOrder order) {
    // The division drops a last odd byte: 5 bytes give 2 units.
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return order == ByteOrder::BigEndian ? (char32_t{first} << 8 | second)
                                             : (char32_t{second} << 8 | first);
    };
    std::string out;
    // The worst growth is three bytes for a two-byte unit; a surrogate pair stays at four.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < units;) {
        const char32_t u = unit(i);
        if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(out, u);
            ++i;
        }
    }
    return out;
}

std::string EncodeUtf16(std::string_view text, ByteOrder order) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Size 0 marks a byte that cannot lead: a continuation byte, or 0xF8 and above.
        const std::size_t size = lead < 0x80   ? 1
                                 : lead < 0xC0 ? 0
                                 : lead < 0xE0 ? 2
                                 : lead < 0xF0 ? 3
                                 : lead < 0xF8 ? 4
                                               : 0;
        char32_t c = size == 1 ? lead : size == 2 ? lead & 0x1F : size == 3 ? lead & 0x0F : lead & 0x07;
        // The length is checked before the loop reads on, so a sequence cut off by the end of the
        // text is invalid and never read past.
        bool valid = size != 0 && i + size <= text.size();
        for (std::size_t k = 1; valid && k < size; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so the rest are tried again as leads: E2 82 41 gives U+FFFD
        // twice, then "A".
        if (!valid || c > 0x10FFFF) {
            AppendUnit(out, 0xFFFD, order);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), order);
            AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), order);
        } else {
            AppendUnit(out, c, order);
        }
        i += size;
    }
    return out;
}

} // namespace win16
