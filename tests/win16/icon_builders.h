// Builders of the icon tests: icon DIBs, .ico files, and PE, NE and ELF files that carry icons,
// small enough to build in each test and exact about every byte the walkers read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace icon_test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `size` bytes of `value` and drops higher bits silently. Each byte's shift comes
// from its place: 0x1234 in two bytes is shifted by 0 then 8 and gives 34 12, while bigEndian
// shifts by 8 then 0 and gives 12 34. `size` must not pass 8, or the shift would reach the width
// of the value.
inline void Put(Bytes& out, std::uint64_t value, int size, bool bigEndian = false) {
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
inline void Put16(Bytes& out, std::uint64_t value) {
    Put(out, value, 2);
}
inline void Put32(Bytes& out, std::uint64_t value) {
    Put(out, value, 4);
}
// Overwrites in place, but a field that ends past the current end first grows `out` with zeros. A
// mistaken offset therefore lengthens the file instead of failing.
inline void Set(Bytes& out, std::size_t at, std::uint64_t value, int size, bool bigEndian = false) {
    Bytes field;
    Put(field, value, size, bigEndian);
    if (out.size() < at + field.size()) out.resize(at + field.size());
    std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}
// A copy of `bytes` with one field overwritten: the damaged file of a test case.
inline Bytes Patched(Bytes bytes, std::size_t at, std::uint64_t value, int size) {
    // `bytes` came in by value, so the caller's intact file can be patched again for the next
    // case. The field is written little-endian.
    Set(bytes, at, value, size);
    return bytes;
}
// The inverse of Put: takes the most significant byte first and shifts it up. For 34 12 read
// little-endian, index 1 gives 0x12, then index 0 makes 0x1234. A read past the end throws through
// at().
inline std::uint64_t Get(const Bytes& in, std::size_t at, int size, bool bigEndian = false) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int index = bigEndian ? i : size - 1 - i;
        value = (value << 8) | in.at(at + static_cast<std::size_t>(index));
    }
    return value;
}
// `more` must be a different vector from `out`, because insert may not take iterators into its own
// container.
inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
// Alignment counts from the start of `out`, so it is a file alignment only while `out` begins at
// file offset 0. It must not be zero; an aligned size gets no padding.
inline void PadTo(Bytes& out, std::size_t alignment) {
    while (out.size() % alignment != 0)
        out.push_back(0);
}

// ---- DIBs and .ico files ------------------------------------------------------------------------

// An icon image to encode: for palette depths `color` gives the palette index, for 24 and 32 bits
// the 0xAARRGGBB value (alpha only kept at 32 bits); `masked` sets the AND-mask bit.
struct DibImage {
    int width = 32;
    int height = 32;
    int bits = 4;
    // Written whole for depths up to 8, without trimming or filling to 1 << bits; SolidDib does
    // that sizing itself.
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    // y counts from the top of the picture, although MakeDib stores the rows from the bottom.
    std::function<std::uint32_t(int x, int y)> color = [](int, int) { return 0u; };
    std::function<bool(int x, int y)> masked = [](int, int) { return false; };
    // When false the mask rows are left out, but the header's height stays doubled as if they were
    // there.
    bool withMask = true;
    bool coreHeader = false; // the older 12-byte BITMAPCOREHEADER
};

inline Bytes MakeDib(const DibImage& image) {
    Bytes out;
    const std::size_t paletteSize = image.bits <= 8 ? image.palette.size() : 0;
    if (image.coreHeader) {
        Put32(out, 12);
        Put16(out, static_cast<std::uint64_t>(image.width));
        // An icon's header height covers the colour rows and the mask rows together, so a 32-pixel
        // image says 64.
        Put16(out, static_cast<std::uint64_t>(image.height * 2));
        Put16(out, 1);
        Put16(out, static_cast<std::uint64_t>(image.bits));
    } else {
        Put32(out, 40);
        Put32(out, static_cast<std::uint32_t>(image.width));
        Put32(out, static_cast<std::uint32_t>(image.height * 2));
        Put16(out, 1);
        Put16(out, static_cast<std::uint64_t>(image.bits));
        Put32(out, 0); // BI_RGB
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, paletteSize); // biClrUsed
        Put32(out, 0);
    }
    // Colours are stored blue, green, red. The 40-byte header goes with four-byte entries, the
    // core header with three-byte ones. The core header has no colour count, so a reader expects 1
    // << bits entries there, and a shorter palette would shift where it looks for the pixels.
    for (std::size_t i = 0; i < paletteSize; ++i) {
        const std::uint32_t c = image.palette[i];
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        if (!image.coreHeader) out.push_back(0);
    }
    // Rows are rounded up to whole 32-bit units: 17 pixels at 4 bits are 68 bits, so three units,
    // 12 bytes.
    const std::size_t colorStride = (static_cast<std::size_t>(image.width) * image.bits + 31) / 32 * 4;
    for (int row = image.height - 1; row >= 0; --row) { // bottom-up
        Bytes line(colorStride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.color(x, row);
            if (image.bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * image.bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, sharing one byte. The index must fit the depth: 0x12 at x = 1 would also
                // set a bit in its neighbour.
                line[bit / 8] |= static_cast<std::uint8_t>(c << (8 - image.bits - bit % 8));
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (image.bits / 8);
                line[at] = static_cast<std::uint8_t>(c);
                line[at + 1] = static_cast<std::uint8_t>(c >> 8);
                line[at + 2] = static_cast<std::uint8_t>(c >> 16);
                if (image.bits == 32) line[at + 3] = static_cast<std::uint8_t>(c >> 24);
            }
        }
        Append(out, line);
    }
    if (!image.withMask) return out;
    // The mask has one bit per pixel whatever the colour depth, with its own rounding: 32 pixels
    // take 4 bytes, 33 take 8.
    const std::size_t maskStride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
    for (int row = image.height - 1; row >= 0; --row) {
        Bytes line(maskStride, 0);
        for (int x = 0; x < image.width; ++x)
            if (image.masked(x, row)) line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        Append(out, line);
    }
    return out;
}

// The 16 colours of the Windows palette.
inline std::vector<std::uint32_t> WindowsPalette() {
    // The order is what palette indices in the tests refer to: 9 is red, 10 green and 12 blue,
    // each at full strength.
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// A square 4-bit image of one palette colour, with the top-left pixel masked out.
inline Bytes SolidDib(int side, std::uint32_t paletteIndex, int bits = 4) {
    DibImage image;
    image.width = side;
    image.height = side;
    image.bits = bits;
    image.palette = WindowsPalette();
    // Fits the palette to the depth: 1 bit keeps two entries, 8 bits pads to 256 with black. At 24
    // and 32 bits MakeDib writes no palette, and `paletteIndex` is then stored as the colour value
    // itself.
    image.palette.resize(std::size_t{1} << std::min(bits, 8), 0);
    image.color = [paletteIndex](int, int) { return paletteIndex; };
    // One masked corner makes the image asymmetric, so a reader that flips the rows shows the hole
    // at the bottom left.
    image.masked = [](int x, int y) { return x == 0 && y == 0; };
    return MakeDib(image);
}

// An image of an .ico file with the directory's own figures (which may differ from the payload's).
struct IcoImage {
    int width = 32;
    int height = 32;
    int colorCount = 16;
    int bitCount = 4;
    Bytes data;
};

inline Bytes MakeIco(const std::vector<IcoImage>& images) {
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, images.size());
    // The payloads start after the 6-byte header and the 16-byte entries: with two images the
    // first lies at 38. The second loop must append in the same order as the entries, since each
    // offset is the sum of the sizes before it.
    std::size_t offset = 6 + 16 * images.size();
    for (const IcoImage& image : images) {
        // The field is one byte, so a width of 256 is stored as 0, which is how the format spells
        // 256.
        out.push_back(static_cast<std::uint8_t>(image.width));
        out.push_back(static_cast<std::uint8_t>(image.height));
        out.push_back(static_cast<std::uint8_t>(image.colorCount));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<std::uint64_t>(image.bitCount));
        Put32(out, image.data.size());
        Put32(out, offset);
        offset += image.data.size();
    }
    for (const IcoImage& image : images)
        Append(out, image.data);
    return out;
}

// ---- Executables with resources -----------------------------------------------------------------

inline constexpr std::uint32_t rtIcon = 3;
inline constexpr std::uint32_t rtGroupIcon = 14;

// Input to both MakePe and MakeNe. MakeNe ignores `name` and writes the id in 16 bits with the top
// bit set, so ids for it must stay below 0x8000.
struct Resource {
    std::uint32_t type;
    std::uint32_t id;
    Bytes data;
    std::u16string name = {}; // a named resource (PE) when not empty; the id is then unused
};

// A group-icon directory (GRPICONDIR) whose entries name RT_ICON resources.
struct GroupEntry {
    int width;
    int height;
    int bitCount;
    std::uint16_t id;
};

// Entries are 14 bytes, not the 16 of an .ico file: they end in a 16-bit resource id where the
// .ico entry has a 32-bit file offset.
inline Bytes MakeGroupDirectory(const std::vector<GroupEntry>& entries) {
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, entries.size());
    for (const GroupEntry& e : entries) {
        out.push_back(static_cast<std::uint8_t>(e.width));
        out.push_back(static_cast<std::uint8_t>(e.height));
        // The colour count fits its byte only at low depths: 4 bits gives 16, and depths above 4
        // are written as 0.
        out.push_back(e.bitCount <= 4 ? static_cast<std::uint8_t>(1 << e.bitCount) : 0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<std::uint64_t>(e.bitCount));
        // The image's byte size is left 0, so a reader has to take the length from the RT_ICON
        // resource itself.
        Put32(out, 0);
        Put16(out, e.id);
    }
    return out;
}

// The icons and group icon of a typical program: group `groupId` lists the images `images` (RT_ICON
// numbers firstImageId, firstImageId + 1, ...).
inline std::vector<Resource> IconResources(std::uint32_t groupId, std::uint16_t firstImageId,
                                           const std::vector<std::pair<int, Bytes>>& images) {
    std::vector<Resource> resources;
    std::vector<GroupEntry> entries;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto id = static_cast<std::uint16_t>(firstImageId + i);
        // The directory calls the image square and 4-bit whatever the DIB holds; a test of other
        // depths needs its own GroupEntry list.
        entries.push_back({images[i].first, images[i].first, 4, id});
        resources.push_back({rtIcon, id, images[i].second});
    }
    resources.push_back({rtGroupIcon, groupId, MakeGroupDirectory(entries)});
    return resources;
}

struct PeLayout {
    bool plus = false;                   // PE32+ (64-bit) instead of PE32
    std::uint32_t sectionRva = 0x1000;   // where .rsrc is mapped
    // Must leave room for the headers, which take 368 bytes in PE32+ (64 + 4 + 20 + 240 + 40).
    // MakePe resizes the file to this offset, so a smaller value would cut them off.
    std::uint32_t sectionOffset = 0x200; // where .rsrc is in the file
    // When false only the entry in the optional header stays zero; the .rsrc section and its tree
    // are still written.
    bool withResourceDirectory = true;
};

// A PE file whose one section .rsrc holds `resources` (one language each).
inline Bytes MakePe(const std::vector<Resource>& resources, PeLayout layout = {}) {
    // The resource tree: root, one directory per type, one per resource (its language), data
    // entries, names, then the data.
    std::map<std::uint32_t, std::vector<const Resource*>> byType;
    // The map puts the types in ascending order, as PE directories list them. Within a type the
    // ids keep the caller's order.
    for (const Resource& r : resources)
        byType[r.type].push_back(&r);
    for (auto& [type, list] : byType)
        std::stable_sort(list.begin(), list.end(), [](const Resource* a, const Resource* b) {
            return !a->name.empty() && b->name.empty(); // named entries come first
        });
    // A directory is a 16-byte header plus 8 bytes per entry. With icons and a group icon the root
    // takes 32 bytes, so the first type directory starts at 32. The passes below only assign
    // offsets, because directories point forward to parts that must be placed before they can be
    // named.
    const std::size_t rootSize = 16 + 8 * byType.size();
    std::size_t at = rootSize;
    std::map<std::uint32_t, std::size_t> typeAt;
    for (const auto& [type, list] : byType) {
        typeAt[type] = at;
        at += 16 + 8 * list.size();
    }
    // Keyed by address, so two resources with equal contents still get separate places.
    std::map<const Resource*, std::size_t> languageAt, entryAt, nameAt, dataAt;
    for (const Resource& r : resources) {
        languageAt[&r] = at;
        at += 16 + 8;
    }
    for (const Resource& r : resources) {
        entryAt[&r] = at;
        at += 16;
    }
    for (const Resource& r : resources)
        if (!r.name.empty()) {
            nameAt[&r] = at;
            at += 2 + 2 * r.name.size();
        }
    for (const Resource& r : resources) {
        at = (at + 3) / 4 * 4;
        dataAt[&r] = at;
        at += r.data.size();
    }
    // The size is final here, so the Set calls below only fill in; fields they skip, such as time
    // stamps and code pages, stay zero.
    Bytes tree(at, 0);
    const auto directory = [&](std::size_t offset, std::size_t named, std::size_t numbered) {
        Set(tree, offset + 12, named, 2);
        Set(tree, offset + 14, numbered, 2);
    };
    directory(0, 0, byType.size());
    std::size_t slot = 16;
    for (const auto& [type, list] : byType) {
        Set(tree, slot, type, 4);
        // The high bit says that the offset leads to another directory. Offsets inside the tree
        // count from its own start.
        Set(tree, slot + 4, 0x80000000u | typeAt[type], 4);
        slot += 8;
        const auto named =
            std::count_if(list.begin(), list.end(), [](const Resource* r) { return !r->name.empty(); });
        directory(typeAt[type], static_cast<std::size_t>(named),
                  list.size() - static_cast<std::size_t>(named));
        std::size_t entry = typeAt[type] + 16;
        for (const Resource* r : list) {
            // In this field the high bit marks the offset of a name string instead of a numeric
            // id.
            Set(tree, entry, r->name.empty() ? r->id : 0x80000000u | nameAt[r], 4);
            Set(tree, entry + 4, 0x80000000u | languageAt[r], 4);
            entry += 8;
        }
    }
    for (const Resource& r : resources) {
        directory(languageAt[&r], 0, 1);
        Set(tree, languageAt[&r] + 16, 0x409, 4);
        // No high bit: the language level ends in a data entry, not in a further directory.
        Set(tree, languageAt[&r] + 20, entryAt[&r], 4);
        // The data entry alone holds an RVA rather than an offset in the tree. With the default
        // layout, data at 0x98 in the tree is written as 0x1098 and lies at 0x298 in the file; a
        // walker must subtract sectionRva and add sectionOffset.
        Set(tree, entryAt[&r], layout.sectionRva + dataAt[&r], 4);
        Set(tree, entryAt[&r] + 4, r.data.size(), 4);
        if (!r.name.empty()) {
            Set(tree, nameAt[&r], r.name.size(), 2);
            for (std::size_t i = 0; i < r.name.size(); ++i)
                Set(tree, nameAt[&r] + 2 + 2 * i, r.name[i], 2);
        }
        std::copy(r.data.begin(), r.data.end(), tree.begin() + static_cast<std::ptrdiff_t>(dataAt[&r]));
    }

    Bytes out(0x40, 0);
    out[0] = 'M';
    out[1] = 'Z';
    Set(out, 0x3C, 0x40, 4);
    Append(out, {'P', 'E', 0, 0});
    // The fixed part is 112 or 96 bytes, followed by 16 directory entries of 8 bytes: 240 or 224.
    const std::size_t optionalSize = layout.plus ? 240 : 224;
    Put16(out, layout.plus ? 0x8664 : 0x14C);
    Put16(out, 1); // sections
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, optionalSize);
    Put16(out, 0x2102);
    const std::size_t optional = out.size();
    out.resize(optional + optionalSize, 0);
    Set(out, optional, layout.plus ? 0x20B : 0x10B, 2);
    const std::size_t directories = optional + (layout.plus ? 112 : 96);
    // The count of directory entries sits directly before them in both formats.
    Set(out, directories - 4, 16, 4);
    if (layout.withResourceDirectory) {
        // The resource directory is entry 2, hence 2 * 8 bytes in.
        Set(out, directories + 16, layout.sectionRva, 4);
        Set(out, directories + 20, tree.size(), 4);
    }
    Append(out, {'.', 'r', 's', 'r', 'c', 0, 0, 0});
    Put32(out, tree.size());                     // VirtualSize
    Put32(out, layout.sectionRva);               // VirtualAddress
    Put32(out, (tree.size() + 511) / 512 * 512); // SizeOfRawData
    Put32(out, layout.sectionOffset);            // PointerToRawData
    out.resize(out.size() + 16, 0);
    out.resize(layout.sectionOffset, 0);
    Append(out, tree);
    PadTo(out, 512);
    return out;
}

// An NE file whose resource table lists `resources` (ids get the 0x8000 flag), aligned by `shift`.
inline Bytes MakeNe(const std::vector<Resource>& resources, int shift = 4) {
    std::map<std::uint32_t, std::vector<const Resource*>> byType;
    for (const Resource& r : resources)
        byType[r.type].push_back(&r);
    Bytes table;
    Put16(table, static_cast<std::uint64_t>(shift));
    // Resource offsets depend on the finished table's size, so they are written as 0 and filled in
    // at the end. Positions are kept rather than pointers, because the table reallocates as it
    // grows.
    std::vector<std::pair<std::size_t, const Resource*>> fixups; // where each resource's offset goes
    for (const auto& [type, list] : byType) {
        Put16(table, 0x8000 | type);
        Put16(table, list.size());
        Put32(table, 0);
        for (const Resource* r : list) {
            fixups.emplace_back(table.size(), r);
            Put16(table, 0);
            // Lengths count in units of 1 << shift, rounded up: 300 bytes at shift 4 are 19 units,
            // which a reader sees as 304 bytes.
            Put16(table, (r->data.size() + (1u << shift) - 1) >> shift);
            Put16(table, 0x0C30);
            Put16(table, 0x8000 | r->id);
            Put32(table, 0);
        }
    }
    // A type of 0 ends the list.
    Put16(table, 0);
    const std::size_t neHeader = 0x40;
    const std::size_t tableAt = neHeader + 0x40;
    Bytes out(tableAt, 0);
    out[0] = 'M';
    out[1] = 'Z';
    Set(out, 0x3C, neHeader, 4);
    out[neHeader] = 'N';
    out[neHeader + 1] = 'E';
    // Offsets in the NE header count from that header, so the table at 0x80 in the file is written
    // as 0x40. Resource offsets count from the start of the file instead.
    Set(out, neHeader + 0x24, tableAt - neHeader, 2);
    Set(out, neHeader + 0x26, tableAt - neHeader + table.size(), 2); // resident names follow
    Append(out, table);
    out.push_back(0); // an empty resident-name table
    for (const auto& [slot, r] : fixups) {
        // Must come before the offset is taken: the shift drops the low bits, so only an aligned
        // position survives it. At shift 4, 0x140 is stored as 0x14.
        PadTo(out, std::size_t{1} << shift);
        Set(out, tableAt + slot, out.size() >> shift, 2);
        Append(out, r->data);
    }
    return out;
}

// ---- ELF files ----------------------------------------------------------------------------------

struct ElfSection {
    std::string name;
    Bytes data;
    std::uint32_t type = 1; // SHT_PROGBITS
};

// The two flags are independent, so a 32-bit big-endian file can be built as well as the common
// 64-bit little-endian one.
struct ElfLayout {
    bool is64 = true;
    bool bigEndian = false;
};

// An ELF file with the sections `sections`, a section-name string table and the section headers at
// the end, as linkers lay them out.
inline Bytes MakeElf(const std::vector<ElfSection>& sections, ElfLayout layout = {}) {
    const bool be = layout.bigEndian;
    const std::size_t headerSize = layout.is64 ? 64 : 52;
    const std::size_t entrySize = layout.is64 ? 64 : 40;
    const int word = layout.is64 ? 8 : 4;
    Bytes out(headerSize, 0);
    std::vector<std::pair<std::size_t, std::size_t>> placed; // offset, size
    for (const ElfSection& s : sections) {
        PadTo(out, 8);
        placed.emplace_back(out.size(), s.data.size());
        Append(out, s.data);
    }
    // The leading NUL makes name offset 0 the empty name, which the null section uses; the first
    // real name starts at 1.
    Bytes names{0};
    std::vector<std::size_t> nameAt;
    for (const ElfSection& s : sections) {
        nameAt.push_back(names.size());
        names.insert(names.end(), s.name.begin(), s.name.end());
        names.push_back(0);
    }
    const std::size_t stringsName = names.size();
    // The string_view leaves out the literal's closing NUL, which is pushed separately below.
    for (char c : std::string_view(".shstrtab"))
        names.push_back(static_cast<std::uint8_t>(c));
    names.push_back(0);
    const std::size_t stringsAt = out.size();
    Append(out, names);
    PadTo(out, 8);
    const std::size_t tableAt = out.size();
    // The field order is the same in both classes and only `word` changes width, which gives 64 or
    // 40 bytes and must agree with entrySize.
    const auto header = [&](std::size_t name, std::uint32_t type, std::size_t offset, std::size_t size) {
        Bytes h;
        Put(h, name, 4, be);
        Put(h, type, 4, be);
        Put(h, 0, word, be);      // flags
        Put(h, 0, word, be);      // address
        Put(h, offset, word, be); // offset
        Put(h, size, word, be);   // size
        Put(h, 0, 4, be);         // link
        Put(h, 0, 4, be);         // info
        Put(h, 1, word, be);      // alignment
        Put(h, 0, word, be);      // entry size
        Append(out, h);
    };
    // ELF reserves section index 0 for a null header, so sections[i] has index i + 1.
    header(0, 0, 0, 0);
    for (std::size_t i = 0; i < sections.size(); ++i)
        header(nameAt[i], sections[i].type, placed[i].first, placed[i].second);
    header(stringsName, 3, stringsAt, names.size()); // SHT_STRTAB

    const std::uint8_t ident[] = {0x7F,
                                  'E',
                                  'L',
                                  'F',
                                  static_cast<std::uint8_t>(layout.is64 ? 2 : 1),
                                  static_cast<std::uint8_t>(be ? 2 : 1),
                                  1};
    // The header is filled in last, over the zeros reserved at the start, because the table's
    // place is known only now.
    std::copy(std::begin(ident), std::end(ident), out.begin());
    Set(out, 16, 2, 2, be);                                          // ET_EXEC
    // Chosen by class alone: a big-endian file still names x86-64 or 386.
    Set(out, 18, layout.is64 ? 62 : 3, 2, be);                       // machine
    Set(out, 20, 1, 4, be);                                          // version
    Set(out, layout.is64 ? 0x28 : 0x20, tableAt, word, be);          // e_shoff
    Set(out, layout.is64 ? 0x34 : 0x28, headerSize, 2, be);          // e_ehsize
    Set(out, layout.is64 ? 0x3A : 0x2E, entrySize, 2, be);           // e_shentsize
    // Counts the null header and the name table too: one section gives three headers, with the
    // name table at index 2.
    Set(out, layout.is64 ? 0x3C : 0x30, sections.size() + 2, 2, be); // e_shnum
    Set(out, layout.is64 ? 0x3E : 0x32, sections.size() + 1, 2, be); // e_shstrndx
    return out;
}

} // namespace icon_test
