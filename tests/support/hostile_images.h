// Raster images made to hurt their reader, for the decoder tests and the hostile-input figures:
// decompression bombs, scans without end, sizes that lie, cuts. Each is made in well under a
// second, whatever it inflates to.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace hostile_images {

inline void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

inline void PngChunk(std::string& out, std::string_view type, std::string_view data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    PutBig32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PngChunk(png, "IHDR", header);
    return png;
}

// zlib data that inflates to `megabytes` MiB of zeros, made without deflating them: the block that
// codes a MiB of zeros after a window of zeros is the same every time, so it is made once and
// repeated.
inline std::string ZerosInflating(std::size_t megabytes) {
    constexpr std::size_t mib = 1 << 20;
    const std::string zeros(mib, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string out(2 * mib, '\0');
    const auto feed = [&](int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        const std::size_t before = stream.total_out;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        return std::string(out.data(), stream.total_out - before);
    };
    std::string data = feed(Z_FULL_FLUSH); // the zlib header and the first MiB
    const std::string repeated = feed(Z_FULL_FLUSH);
    for (std::size_t i = 2; i < megabytes; ++i)
        data += repeated;
    data += repeated;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const std::size_t before = stream.total_out;
    deflate(&stream, Z_FINISH); // an empty last block, without the right check: it is never reached
    data.append(out.data(), stream.total_out - before);
    deflateEnd(&stream);
    return data;
}

// A PNG whose header is an honest icon size and whose image data inflates to `megabytes` MiB.
inline std::string InflatingPng(std::size_t megabytes, std::uint32_t side = 256) {
    std::string png = PngHeader(side, side);
    PngChunk(png, "IDAT", ZerosInflating(megabytes));
    PngChunk(png, "IEND", "");
    return png;
}

// A good PNG: a `side` square of one colour, its rows filtered as none.
inline std::string PlainPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgba = 0x00FF00FF) {
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows += '\0';
        for (std::uint32_t x = 0; x < width; ++x)
            PutBig32(rows, rgba);
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string data(size, '\0');
    compress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    data.resize(size);
    std::string png = PngHeader(width, height);
    PngChunk(png, "IDAT", data);
    PngChunk(png, "IEND", "");
    return png;
}

// A PNG whose header says `width` x `height` around the image data of a `dataSide` square.
inline std::string LyingPng(std::uint32_t width, std::uint32_t height, std::uint32_t dataSide) {
    const std::string real = PlainPng(dataSide, dataSide);
    std::string png = PngHeader(width, height);
    return png + real.substr(PngHeader(dataSide, dataSide).size());
}

// A progressive JPEG of a `side` square, grey, whose first scan is followed by `scans` scans that
// each make the decoder visit every block again, ten bytes apiece.
inline std::string ManyScanJpeg(std::size_t scans, std::uint16_t side = 1024) {
    std::string jpeg("\xFF\xD8", 2);
    // Quantisation table 0: all ones.
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Progressive frame: 8 bits, side x side, one component, no subsampling, table 0.
    jpeg += std::string("\xFF\xC2\x00\x0B\x08", 5);
    jpeg += static_cast<char>(side >> 8);
    jpeg += static_cast<char>(side & 0xFF);
    jpeg += static_cast<char>(side >> 8);
    jpeg += static_cast<char>(side & 0xFF);
    jpeg += std::string("\x01\x01\x11\x00", 4);
    // DC Huffman table 0: one code of one bit, for difference category 0.
    jpeg += std::string("\xFF\xC4\x00\x14\x00", 5) + std::string("\x01", 1) + std::string(15, '\0') +
            std::string("\x00", 1);
    // The first DC scan (point transform 1), then the DC refinement scan again and again; none has
    // data, so the decoder fills every block with zeros for each.
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x01", 10);
    const std::string refine("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x10", 10);
    jpeg.reserve(jpeg.size() + scans * refine.size() + 2);
    for (std::size_t i = 0; i < scans; ++i)
        jpeg += refine;
    jpeg += std::string("\xFF\xD9", 2);
    return jpeg;
}

// A GIF whose screen and image claim `side` x `side`, with no image data after.
inline std::string HugeGif(std::uint16_t side) {
    std::string gif("GIF89a", 6);
    const auto put16 = [&gif](std::uint16_t v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>(v >> 8);
    };
    put16(side);
    put16(side);
    gif += std::string("\x80\x00\x00", 3) + std::string(6, '\0'); // a two-colour table
    gif += ',';
    put16(0);
    put16(0);
    put16(side);
    put16(side);
    gif += std::string("\x00\x02\x02\x4C\x01\x00\x3B", 7);
    return gif;
}

// A BMP whose header claims `side` x `side` at 32 bits with a few bytes of pixels.
inline std::string HugeBmp(std::uint32_t side) {
    std::string bmp("BM", 2);
    const auto put32 = [&bmp](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(70);
    put32(0);
    put32(54);
    put32(40);
    put32(side);
    put32(side);
    bmp += std::string("\x01\x00\x20\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32(0);
    bmp += std::string(16, '\x7F');
    return bmp;
}

// An XPM that claims `side` x `side` pixels and `colours` colours, then ends.
inline std::string ClaimingXpm(int side, int colours) {
    return "/* XPM */\nstatic char *x[] = {\n\"" + std::to_string(side) + " " + std::to_string(side) + " " +
           std::to_string(colours) + " 1\",\n\"a c #FF0000\",\n";
}

} // namespace hostile_images
