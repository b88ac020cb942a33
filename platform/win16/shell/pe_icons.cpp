// SHELL: icons in the resources of PE files.
#include "shell/pe_icons.h"

#include <algorithm>
#include <vector>

namespace win16 {

namespace {

constexpr std::uint16_t mzSignature = 0x5A4D;     // "MZ"
constexpr std::uint32_t peSignature = 0x00004550; // "PE\0\0"
constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::uint32_t resourceDirectoryIndex = 2;
constexpr std::uint64_t sectionHeaderSize = 40;
constexpr std::size_t maxSections = 96; // the loader's own limit
constexpr std::uint32_t rtIcon = 3;
constexpr std::uint32_t rtGroupIcon = 14;
constexpr std::uint32_t highBit = 0x80000000u;

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

struct DirectoryEntry {
    std::uint32_t name;   // a number, or (isNamed) an offset to a name
    std::uint32_t offset; // to a subdirectory (isDirectory) or to a data entry
    bool isNamed;
    bool isDirectory;
};

class PeImage {
public:
    PeImage(const ByteReader& file, std::vector<Section> sections)
        : file_(file), sections_(std::move(sections)) {}

    // The file bytes behind [rva, rva + length), which must lie in one section's raw data.
    std::optional<ByteSpan> map(std::uint32_t rva, std::uint32_t length) const {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) continue;
            const std::uint64_t into = rva - s.virtualAddress;
            if (into >= std::max(s.virtualSize, s.rawSize)) continue;
            if (into + length > s.rawSize) return std::nullopt; // in the zero-filled tail, or beyond
            return file_.sub(s.rawOffset + into, length);
        }
        return std::nullopt;
    }

    // From rva to the end of its section's raw data: the room that a resource tree may use.
    std::optional<ByteSpan> mapToSectionEnd(std::uint32_t rva) const {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize) continue;
            const std::uint64_t into = rva - s.virtualAddress;
            const std::uint64_t start = std::uint64_t{s.rawOffset} + into;
            if (start >= file_.size()) return std::nullopt;
            return file_.sub(start, std::min<std::uint64_t>(s.rawSize - into, file_.size() - start));
        }
        return std::nullopt;
    }

private:
    const ByteReader& file_;
    std::vector<Section> sections_;
};

// The entries of the resource directory at `offset` of the resource tree.
std::vector<DirectoryEntry> readDirectory(const ByteReader& tree, std::uint32_t offset) {
    std::vector<DirectoryEntry> entries;
    tree.need(offset, 16);
    if (!tree.fits(offset, 16)) return entries;
    const std::uint64_t count = std::uint64_t{tree.u16(offset + 12)} + tree.u16(offset + 14);
    tree.need(offset + 16, count * 8);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + 16 + i * 8;
        if (!tree.fits(at, 8)) break;
        const std::uint32_t name = tree.u32(at);
        const std::uint32_t target = tree.u32(at + 4);
        entries.push_back(
            {name & ~highBit, target & ~highBit, (name & highBit) != 0, (target & highBit) != 0});
    }
    return entries;
}

// The data of a resource whose name directory entry is `entry`: its first language's data.
std::optional<ByteSpan> resourceData(const ByteReader& tree, const PeImage& image,
                                     const DirectoryEntry& entry) {
    if (!entry.isDirectory) return std::nullopt;
    const std::vector<DirectoryEntry> languages = readDirectory(tree, entry.offset);
    if (languages.empty() || languages.front().isDirectory) return std::nullopt;
    const std::uint32_t at = languages.front().offset;
    tree.need(at, 16);
    if (!tree.fits(at, 16)) return std::nullopt;
    return image.map(tree.u32(at), tree.u32(at + 4));
}

// The name directory of resource type `type`, if the tree has one.
std::optional<DirectoryEntry> typeDirectory(const std::vector<DirectoryEntry>& types, std::uint32_t type) {
    for (const DirectoryEntry& e : types)
        if (!e.isNamed && e.name == type && e.isDirectory) return e;
    return std::nullopt;
}

} // namespace

/***********************************************************************
 *  ReadPeIcons  (EnumResourceNames and FindResource of RT_GROUP_ICON and RT_ICON in a PE file)
 *
 * Kept on purpose: group icons in resource directory order, which is the order of ExtractIcon's
 * index; each resource in its first language. The file is only read, never loaded or run.
 */
std::optional<IconResources> ReadPeIcons(ByteSpan bytes, const NeedBytes& needs) {
    const ByteReader file(bytes, needs);
    file.need(0, 0x40);
    if (file.u16(0) != mzSignature || !file.fits(0, 0x40)) return std::nullopt;
    const std::uint64_t header = file.u32(0x3C);
    file.need(header, 24);
    if (!file.fits(header, 24) || file.u32(header) != peSignature) return std::nullopt;

    IconResources icons;
    const std::uint64_t coff = header + 4;
    const std::size_t sectionCount = std::min<std::size_t>(file.u16(coff + 2), maxSections);
    const std::uint64_t optional = coff + 20;
    const std::uint64_t optionalSize = file.u16(coff + 16);
    file.need(optional, optionalSize + sectionCount * sectionHeaderSize);
    std::uint64_t directories = 0;
    switch (file.u16(optional)) {
    case pe32Magic:
        directories = 96;
        break;
    case pe32PlusMagic:
        directories = 112;
        break;
    default:
        return icons;
    }
    const std::uint64_t resourceEntry = directories + resourceDirectoryIndex * 8;
    if (file.u32(optional + directories - 4) <= resourceDirectoryIndex || resourceEntry + 8 > optionalSize ||
        !file.fits(optional, optionalSize))
        return icons;
    const std::uint32_t resourceRva = file.u32(optional + resourceEntry);
    if (resourceRva == 0) return icons;

    std::vector<Section> sections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t at = optional + optionalSize + i * sectionHeaderSize;
        if (!file.fits(at, sectionHeaderSize)) break;
        sections.push_back({file.u32(at + 12), file.u32(at + 8), file.u32(at + 16), file.u32(at + 20)});
    }
    const PeImage image(file, std::move(sections));
    const std::optional<ByteSpan> treeBytes = image.mapToSectionEnd(resourceRva);
    if (!treeBytes) return icons;
    const ByteReader tree(*treeBytes, needs);

    const std::vector<DirectoryEntry> types = readDirectory(tree, 0);
    if (const std::optional<DirectoryEntry> iconType = typeDirectory(types, rtIcon)) {
        for (const DirectoryEntry& e : readDirectory(tree, iconType->offset)) {
            if (e.isNamed || e.name > 0xFFFF) continue; // images are numbered
            if (const std::optional<ByteSpan> data = resourceData(tree, image, e))
                icons.images.try_emplace(static_cast<std::uint16_t>(e.name), *data);
        }
    }
    if (const std::optional<DirectoryEntry> groupType = typeDirectory(types, rtGroupIcon)) {
        for (const DirectoryEntry& e : readDirectory(tree, groupType->offset)) {
            if (icons.groups.size() == 0xFFFF) break; // what an icon count can say
            // A group whose data is missing still takes its number, as it does for Windows.
            icons.groups.push_back(resourceData(tree, image, e).value_or(ByteSpan{}));
        }
    }
    return icons;
}

} // namespace win16
