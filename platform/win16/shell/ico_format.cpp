// SHELL: .ico files, group-icon directories and icon DIBs.
#include "shell/ico_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace win16 {

namespace {

constexpr std::size_t iconDirSize = 6;
constexpr std::size_t iconDirEntrySize = 16;  // in .ico files: ends with the image's file offset
constexpr std::size_t groupDirEntrySize = 14; // in resources: ends with the RT_ICON number

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A directory's byte for a side: 0 stands for 256.
int sideOf(std::uint8_t value) {
    return value == 0 ? 256 : value;
}

int bitsForColors(int colorCount) {
    if (colorCount == 0) return 8; // "256 or more": at least 8
    int bits = 1;
    while (bits < 8 && (1 << bits) < colorCount)
        ++bits;
    return bits;
}

struct PngHeader {
    int width;
    int height;
    int bitCount;
};

std::optional<PngHeader> readPngHeader(ByteSpan data) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height, depth, colour type.
    const ByteReader r(data, /*bigEndian=*/true);
    if (!IsPngData(data) || !r.fits(8, 8 + 10) || r.u32(12) != 0x49484452) return std::nullopt;
    const std::uint32_t width = r.u32(16);
    const std::uint32_t height = r.u32(20);
    const int depth = r.u8(24);
    int channels = 0;
    switch (r.u8(25)) {
    case 0:
        channels = 1;
        break; // grey
    case 2:
        channels = 3;
        break; // RGB
    case 3:
        channels = 1;
        break; // palette
    case 4:
        channels = 2;
        break; // grey and alpha
    case 6:
        channels = 4;
        break; // RGBA
    default:
        return std::nullopt;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    return PngHeader{static_cast<int>(width), static_cast<int>(height), depth * channels};
}

// The fields of a DIB header that decoding needs, from either header kind.
struct DibHeader {
    std::uint32_t headerSize = 0;
    int width = 0;
    int doubledHeight = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t paletteEntrySize = 4;
};

constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t biRgb = 0;

std::optional<DibHeader> readDibHeader(const ByteReader& r) {
    DibHeader h;
    h.headerSize = r.u32(0);
    if (h.headerSize == coreHeaderSize && r.fits(0, coreHeaderSize)) {
        h.width = r.u16(4);
        h.doubledHeight = r.u16(6);
        h.bitCount = r.u16(10);
        h.paletteEntrySize = 3;
        return h;
    }
    if (h.headerSize < infoHeaderSize || !r.fits(0, h.headerSize)) return std::nullopt;
    h.width = r.i32(4);
    h.doubledHeight = r.i32(8);
    h.bitCount = r.u16(14);
    h.compression = r.u32(16);
    h.colorsUsed = r.u32(32);
    return h;
}

std::uint32_t opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

} // namespace

bool LooksLikeIcoFile(ByteSpan file) {
    const ByteReader r(file);
    return r.fits(0, iconDirSize) && r.u16(0) == 0 && r.u16(2) == 1;
}

/***********************************************************************
 *  ParseIcoFile  (the .ico file reading of ExtractIcon and LoadImage)
 *
 * Kept on purpose: an .ico file is one icon, whatever number of images it lists; an image whose
 * bytes lie outside the file is left out and the others stay usable.
 */
std::optional<IconGroup> ParseIcoFile(ByteSpan file, const NeedBytes& needs) {
    const ByteReader r(file, needs);
    r.need(0, iconDirSize);
    if (!LooksLikeIcoFile(file)) return std::nullopt;
    const std::size_t count = std::min<std::size_t>(r.u16(4), maxIconImages);
    r.need(iconDirSize, count * iconDirEntrySize);
    IconGroup group;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = iconDirSize + i * iconDirEntrySize;
        if (!r.fits(at, iconDirEntrySize)) break; // a cut directory keeps the entries before the cut
        const std::uint64_t offset = r.u32(at + 12);
        const std::optional<ByteSpan> data = r.sub(offset, r.u32(at + 8));
        if (!data || data->empty()) continue;
        r.need(offset, std::min<std::uint64_t>(data->size(), iconImageHeaderBytes));
        group.push_back(
            MakeIconEntry(sideOf(r.u8(at)), sideOf(r.u8(at + 1)), r.u8(at + 2), r.u16(at + 6), *data));
    }
    return group;
}

/***********************************************************************
 *  ParseGroupIconDirectory  (the GRPICONDIR of an RT_GROUP_ICON resource)
 *
 * Each entry names its RT_ICON resource by number (nID) where an .ico file gives an offset.
 */
std::optional<std::vector<GroupIconEntry>> ParseGroupIconDirectory(ByteSpan resource) {
    const ByteReader r(resource);
    if (!r.fits(0, iconDirSize) || r.u16(0) != 0 || r.u16(2) != 1) return std::nullopt;
    const std::size_t count = std::min<std::size_t>(r.u16(4), maxIconImages);
    std::vector<GroupIconEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = iconDirSize + i * groupDirEntrySize;
        if (!r.fits(at, groupDirEntrySize)) break;
        entries.push_back(GroupIconEntry{
            .width = sideOf(r.u8(at)),
            .height = sideOf(r.u8(at + 1)),
            .colorCount = r.u8(at + 2),
            .bitCount = r.u16(at + 6),
            .id = r.u16(at + 12),
        });
    }
    return entries;
}

IconGroup IconResources::group(std::size_t index, const NeedBytes& needs) const {
    IconGroup result;
    if (index >= groups.size()) return result;
    if (needs && !groups[index].empty()) needs(groups[index]);
    const std::optional<std::vector<GroupIconEntry>> entries = ParseGroupIconDirectory(groups[index]);
    if (!entries) return result;
    for (const GroupIconEntry& e : *entries) {
        const auto image = images.find(e.id);
        if (image == images.end() || image->second.empty()) continue;
        if (needs) needs(image->second.first(std::min(image->second.size(), iconImageHeaderBytes)));
        result.push_back(MakeIconEntry(e.width, e.height, e.colorCount, e.bitCount, image->second));
    }
    return result;
}

IconEntry MakeIconEntry(int width, int height, int colorCount, int bitCount, ByteSpan data) {
    IconEntry entry{width, height, bitCount > 0 ? bitCount : bitsForColors(colorCount), data};
    if (const std::optional<PngHeader> png = readPngHeader(data)) {
        entry.width = png->width;
        entry.height = png->height;
        entry.bitCount = png->bitCount;
    } else if (const std::optional<DibHeader> dib = readDibHeader(ByteReader(data))) {
        if (dib->width > 0 && dib->doubledHeight / 2 != 0) {
            entry.width = dib->width;
            entry.height = std::abs(dib->doubledHeight / 2);
        }
        if (dib->bitCount > 0) entry.bitCount = dib->bitCount;
    }
    return entry;
}

/***********************************************************************
 *  ChooseIconImage  (LookupIconIdFromDirectoryEx)
 *
 * Kept on purpose: the exact size with the most colours wins; else the nearest size, a larger
 * image before a smaller one at the same distance (scaling down loses less than scaling up); ties keep
 * the first image of the directory.
 */
std::optional<std::size_t> ChooseIconImage(const IconGroup& group, int width, int height) {
    // Smallest key wins: not exact, distance, smaller than asked, fewer colours; ties keep the first.
    const auto key = [&](const IconEntry& e) {
        const bool exact = e.width == width && e.height == height;
        const long distance = std::labs(long{e.width} - width) + std::labs(long{e.height} - height);
        const bool smaller = long{e.width} + e.height < long{width} + height;
        return std::tuple{!exact, distance, smaller, -e.bitCount};
    };
    if (group.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < group.size(); ++i)
        if (key(group[i]) < key(group[best])) best = i;
    return best;
}

bool IsPngData(ByteSpan data) {
    return data.size() >= pngSignature.size() &&
           std::equal(pngSignature.begin(), pngSignature.end(), data.begin());
}

/***********************************************************************
 *  DecodeDib  (CreateIconFromResourceEx for a DIB icon image)
 *
 * Kept on purpose: the header's height counts the XOR image and the AND mask; BITMAPCOREHEADER
 * images of the oldest icons are read too; a 32-bit image with any alpha uses its alpha and may
 * leave the mask out. Compressed images are refused rather than guessed at.
 */
std::optional<IconImage> DecodeDib(ByteSpan dib) {
    const ByteReader r(dib);
    const std::optional<DibHeader> h = readDibHeader(r);
    if (!h || h->compression != biRgb) return std::nullopt;
    const int bits = h->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    const int width = h->width;
    const bool topDown = h->doubledHeight < 0;
    const int height = std::abs(h->doubledHeight / 2);
    if (width < 1 || width > maxIconSide || height < 1 || height > maxIconSide) return std::nullopt;

    // Colour table: biClrUsed entries, or the full 2^bits for palette images.
    std::uint32_t paletteSize = h->colorsUsed;
    if (paletteSize == 0 && bits <= 8) paletteSize = 1u << bits;
    if (paletteSize > 256) return std::nullopt;
    std::vector<std::uint32_t> palette;
    const std::uint64_t paletteAt = h->headerSize;
    if (!r.fits(paletteAt, std::uint64_t{paletteSize} * h->paletteEntrySize)) return std::nullopt;
    for (std::uint32_t i = 0; i < paletteSize; ++i) {
        const std::uint64_t at = paletteAt + std::uint64_t{i} * h->paletteEntrySize; // blue, green, red
        palette.push_back(opaque(r.u8(at + 2), r.u8(at + 1), r.u8(at)));
    }

    const std::uint64_t colorStride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    const std::uint64_t maskStride = (std::uint64_t(width) + 31) / 32 * 4;
    const std::uint64_t colorAt = paletteAt + std::uint64_t{paletteSize} * h->paletteEntrySize;
    const std::uint64_t maskAt = colorAt + colorStride * height;
    if (!r.fits(colorAt, colorStride * height)) return std::nullopt;
    const bool hasMask = r.fits(maskAt, maskStride * height);
    if (!hasMask && bits != 32) return std::nullopt;

    IconImage image{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y; // DIB rows are bottom-up
        const std::uint64_t row = colorAt + colorStride * fileRow;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bits <= 8) {
                const std::uint64_t bit = std::uint64_t(x) * bits;
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                const std::uint32_t index = (r.u8(row + bit / 8) >> shift) & ((1u << bits) - 1);
                pixel = index < palette.size() ? palette[index] : opaque(0, 0, 0);
            } else {
                const std::uint64_t at = row + std::uint64_t(x) * (bits / 8);
                pixel = opaque(r.u8(at + 2), r.u8(at + 1), r.u8(at));
                if (bits == 32) {
                    pixel = (pixel & 0x00FFFFFFu) | (std::uint32_t{r.u8(at + 3)} << 24);
                    anyAlpha = anyAlpha || r.u8(at + 3) != 0;
                }
            }
            image.pixels[std::size_t(y) * width + x] = pixel;
        }
    }

    // The alpha channel, when there is one, is the transparency; otherwise the AND mask is.
    if (bits == 32 && anyAlpha) return image;
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y;
        const std::uint64_t row = maskAt + maskStride * fileRow;
        for (int x = 0; x < width; ++x) {
            std::uint32_t& pixel = image.pixels[std::size_t(y) * width + x];
            const bool transparent = hasMask && ((r.u8(row + x / 8) >> (7 - x % 8)) & 1) != 0;
            pixel = transparent ? 0 : (pixel | 0xFF000000u);
        }
    }
    return image;
}

} // namespace win16
