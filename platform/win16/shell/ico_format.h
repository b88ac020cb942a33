// Icon images as Windows stores them: .ico files, the group-icon directories of executables, and
// the device-independent bitmaps (DIBs) inside. Everything here works on bytes in memory, checks
// every offset against them, and never touches a file or a toolkit.
#pragma once

#include "shell/icons.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace win16 {

using ByteSpan = std::span<const std::uint8_t>;

// A walker tells each piece of its bytes before it reads it: bytes of a file that was read at its
// header only are then read at that place (FileBytes). Empty for bytes that are all in memory.
using NeedBytes = std::function<void(ByteSpan)>;

// Bounds-checked reads of the container walkers: a read that does not fit gives 0, so a walker
// checks with fits() where a short read would change its meaning, and is safe everywhere else.
class ByteReader {
public:
    explicit ByteReader(ByteSpan data, bool bigEndian = false) : data_(data), bigEndian_(bigEndian) {}
    ByteReader(ByteSpan data, const NeedBytes& needs, bool bigEndian = false)
        : data_(data), bigEndian_(bigEndian), needs_(needs ? &needs : nullptr) {}

    // Tells the bytes [offset, offset + length), as far as they lie in the data, before they are read.
    void need(std::uint64_t offset, std::uint64_t length) const {
        if (needs_ == nullptr || offset >= data_.size() || length == 0) return;
        (*needs_)(data_.subspan(offset, std::min<std::uint64_t>(length, data_.size() - offset)));
    }
    const NeedBytes* needs() const { return needs_; }

    std::uint64_t size() const { return data_.size(); }
    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    std::uint8_t u8(std::uint64_t offset) const { return fits(offset, 1) ? data_[offset] : 0; }
    std::uint16_t u16(std::uint64_t offset) const { return static_cast<std::uint16_t>(read(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return static_cast<std::uint32_t>(read(offset, 4)); }
    std::uint64_t u64(std::uint64_t offset) const { return read(offset, 8); }
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    // The bytes [offset, offset + length), or nothing when they are not all there.
    std::optional<ByteSpan> sub(std::uint64_t offset, std::uint64_t length) const {
        if (!fits(offset, length)) return std::nullopt;
        return data_.subspan(offset, length);
    }

private:
    std::uint64_t read(std::uint64_t offset, int length) const {
        if (!fits(offset, static_cast<std::uint64_t>(length))) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            const int index = bigEndian_ ? i : length - 1 - i;
            value = (value << 8) | data_[offset + static_cast<std::uint64_t>(index)];
        }
        return value;
    }

    ByteSpan data_;
    bool bigEndian_;
    const NeedBytes* needs_ = nullptr;
};

// One image of an icon. Size and colour depth are taken from the image's own header where it can be
// read (directories are known to lie), else from the directory entry.
struct IconEntry {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    ByteSpan data; // a DIB (header, colour table, colour bits, AND mask) or a whole PNG file
};

// The images of one icon, in the order of its directory.
using IconGroup = std::vector<IconEntry>;

// An entry of a group-icon directory (the RT_GROUP_ICON resource): the image is the RT_ICON
// resource with number `id`.
struct GroupIconEntry {
    int width = 0;
    int height = 0;
    int colorCount = 0;
    int bitCount = 0;
    std::uint16_t id = 0;
};

// The icon resources of an executable or library: its group icons (what ExtractIcon numbers) and
// the images they refer to by number.
struct IconResources {
    std::vector<ByteSpan> groups;             // RT_GROUP_ICON data, in resource-table order
    std::map<std::uint16_t, ByteSpan> images; // RT_ICON data by resource number

    // The images of group `index` that are there; empty for a bad index or directory. `needs` is
    // told the group's directory and each image's header before they are read.
    IconGroup group(std::size_t index, const NeedBytes& needs = {}) const;
};

// The most images of one icon that a container may list; more is not an icon but a trap.
inline constexpr std::size_t maxIconImages = 256;

// The largest image side that is decoded, for PNG payloads too.
inline constexpr int maxIconSide = 1024;

// Whether the bytes begin like an .ico file (reserved 0, type 1).
bool LooksLikeIcoFile(ByteSpan file);

// The images of an .ico file; an entry whose bytes lie outside the file is left out. Nothing when
// the bytes are not an .ico file; an empty group for an .ico file without (usable) images. `needs`
// is told the directory and each image's header before they are read; the rest of an image is for
// whoever decodes it to ask for.
std::optional<IconGroup> ParseIcoFile(ByteSpan file, const NeedBytes& needs = {});

// The first bytes of an image, where its own header tells its size and depth.
inline constexpr std::size_t iconImageHeaderBytes = 40;

// The entries of a group-icon directory resource; nothing when it is not one.
std::optional<std::vector<GroupIconEntry>> ParseGroupIconDirectory(ByteSpan resource);

// An entry for the image `data`, with what its own header says, else the directory's figures
// (`colorCount` counts palette colours, 0 meaning 256 or more).
IconEntry MakeIconEntry(int width, int height, int colorCount, int bitCount, ByteSpan data);

// The image to show at width x height: that exact size with the most colours, else the nearest
// size (a larger image before a smaller one at the same distance), then the most colours.
std::optional<std::size_t> ChooseIconImage(const IconGroup& group, int width, int height);

bool IsPngData(ByteSpan data);

// Decodes an icon DIB: BITMAPINFOHEADER (or the older BITMAPCOREHEADER) with the doubled height,
// uncompressed 1, 4, 8, 24 or 32 bits per pixel, then the AND mask (transparent where set). A 32-bit
// image with any alpha uses its alpha and may leave the mask out. Nothing for anything else.
std::optional<IconImage> DecodeDib(ByteSpan dib);

} // namespace win16
