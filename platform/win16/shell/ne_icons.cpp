// SHELL: icons in the resources of NE files.
#include "shell/ne_icons.h"

#include <algorithm>

namespace win16 {

namespace {

constexpr std::uint16_t mzSignature = 0x5A4D; // "MZ"
constexpr std::uint16_t neSignature = 0x454E; // "NE"
constexpr std::uint16_t integerId = 0x8000;   // set: a number; clear: the offset of a name
constexpr std::uint16_t rtIcon = integerId | 3;
constexpr std::uint16_t rtGroupIcon = integerId | 14;
constexpr std::uint64_t typeInfoSize = 8;
constexpr std::uint64_t nameInfoSize = 12;
constexpr std::uint16_t maxAlignShift = 16;
constexpr std::size_t maxResources = 0x10000;

} // namespace

/***********************************************************************
 *  ReadNeIcons  (FindResource of group icons and icons in a 16-bit NE file)
 *
 * Kept on purpose: resource types with the high bit set (0x800E, 0x8003) are the numbered ones;
 * group icons come in resource table order, which is the order of ExtractIcon's index.
 */
std::optional<IconResources> ReadNeIcons(ByteSpan bytes, const NeedBytes& needs) {
    const ByteReader file(bytes, needs);
    file.need(0, 0x40);
    if (file.u16(0) != mzSignature || !file.fits(0, 0x40)) return std::nullopt;
    const std::uint64_t header = file.u32(0x3C);
    file.need(header, 0x40);
    if (!file.fits(header, 0x40) || file.u16(header) != neSignature) return std::nullopt;

    IconResources icons;
    const std::uint64_t table = header + file.u16(header + 0x24);
    // The resident-name table follows the resource table; equal offsets mean no resources.
    if (file.u16(header + 0x24) == file.u16(header + 0x26)) return icons;
    file.need(table, 2);
    const std::uint16_t shift = file.u16(table);
    if (shift > maxAlignShift) return icons;

    std::size_t seen = 0;
    std::uint64_t at = table + 2;
    for (;;) {
        file.need(at, typeInfoSize);
        if (!file.fits(at, 2) || file.u16(at) == 0 || !file.fits(at, typeInfoSize)) break;
        const std::uint16_t type = file.u16(at);
        const std::uint16_t count = file.u16(at + 2);
        at += typeInfoSize;
        file.need(at, std::uint64_t{count} * nameInfoSize);
        for (std::uint16_t i = 0; i < count; ++i, at += nameInfoSize) {
            if (!file.fits(at, nameInfoSize) || ++seen > maxResources) return icons;
            const std::uint64_t offset = std::uint64_t{file.u16(at)} << shift;
            const std::uint64_t length = std::uint64_t{file.u16(at + 2)} << shift;
            const std::uint16_t id = file.u16(at + 6);
            // Lengths are rounded up to the alignment, so the last resource may end past the file.
            const std::uint64_t present = offset < file.size() ? std::min(length, file.size() - offset) : 0;
            const ByteSpan data = present == 0 ? ByteSpan{} : file.sub(offset, present).value_or(ByteSpan{});
            if (type == rtIcon && (id & integerId) != 0 && !data.empty())
                icons.images.try_emplace(static_cast<std::uint16_t>(id & ~integerId), data);
            else if (type == rtGroupIcon && icons.groups.size() < 0xFFFF)
                icons.groups.push_back(data); // a group whose data is missing still takes its number
        }
    }
    return icons;
}

} // namespace win16
