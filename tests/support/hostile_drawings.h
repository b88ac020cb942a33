// Drawings (SVG) made to hurt their reader, one of each kind that the drawing decoder must survive:
// for the tests, the hostile-input figures and the fuzzer's seeds alike. Each names what it needs
// of the file system by the paths it is given.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hostile_drawings {

inline constexpr std::string_view svgHead =
    "<svg xmlns='http://www.w3.org/2000/svg' "
    "xmlns:xlink='http://www.w3.org/1999/xlink' width='32' height='32'>";
// A green square in the top-left quarter: what every hostile drawing shows when only it is drawn.
inline constexpr std::string_view greenQuarter = "<rect width='16' height='16' fill='#00ff00'/>";

inline std::string Base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

// `repeat` times `piece`, deflated as gzip (windowBits 31) or zlib (15) data, without holding it.
inline std::string Deflated(std::string_view head, std::string_view piece, std::size_t repeat,
                            std::string_view tail, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    std::array<char, 1 << 16> chunk{};
    const auto feed = [&](std::string_view text, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (std::size_t i = 0; i < repeat; ++i)
        feed(piece, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A drawing whose one image names `target` (a path, absolute or relative), beside the green quarter.
inline std::string Naming(std::string_view target, std::string_view attribute = "xlink:href") {
    return std::string(svgHead) + "<image " + std::string(attribute) + "='" + std::string(target) +
           "' width='32' height='32'/>" + std::string(greenQuarter) + "</svg>";
}

// An image whose data is a drawing compressed to a few hundred kilobytes, inflating to `inflated`
// bytes (of blanks in a comment).
inline std::string NestedCompressed(std::size_t inflated) {
    const std::string inner =
        Deflated(std::string(svgHead) + "<rect width='32' height='32' fill='#ff0000'/><!--",
                 std::string(1 << 16, ' '), inflated >> 16, "--></svg>", 15 + 16);
    return Naming("data:image/svg+xml;base64," + Base64(inner));
}

// `count` texts, each in a font family of its own.
inline std::string FontFamilies(int count) {
    std::string svg(svgHead);
    for (int i = 0; i < count; ++i)
        svg += "<text x='1' y='10' font-size='8' font-family='Family" + std::to_string(i) + "'>Aa</text>";
    return svg + std::string(greenQuarter) + "</svg>";
}

// A PNG of `side` x `side` one-bit pixels, all zero: a few hundred kilobytes claiming gigabytes.
inline std::string HugeBitmap(std::uint32_t side) {
    const auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&](std::string_view type, const std::string& data) {
        std::string body = std::string(type) + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be(static_cast<std::uint32_t>(data.size())) + body + be(crc);
    };
    const std::string header = be(side) + be(side) + std::string{1, 0, 0, 0, 0}; // 1 bit, grey
    const std::string row(1 + (side + 7) / 8, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", Deflated("", row, side, "", 15)) + chunk("IEND", "");
}

// A drawing that claims `side` units a side and embeds a bitmap of `bitmapSide` pixels a side.
inline std::string HugeSizes(std::uint32_t side, std::uint32_t bitmapSide) {
    const std::string s = std::to_string(side);
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" + s +
           "' height='" + s + "' viewBox='0 0 32 32'><image xlink:href='data:image/png;base64," +
           Base64(HugeBitmap(bitmapSide)) + "' width='32' height='32'/>" + std::string(greenQuarter) +
           "</svg>";
}

} // namespace hostile_drawings
