// SHELL: sections of ELF files, where a program keeps an icon of its own.
#include "shell/elf_icons.h"

#include <algorithm>
#include <cstddef>
#include <elf.h>

namespace win16 {

namespace {

// Finds a named section in an ELF image held in memory and returns a view of its contents.
// FindElfSection checks the identification bytes, picks an ElfLayout for the file's class and a
// reader for its byte order, then walks the section headers through a SectionTable, comparing each
// name in the section-name string table. The caller's callback, when there is one, is told of byte
// ranges before they are read. This cap bounds that walk however many sections the file claims.
constexpr std::uint64_t maxSections = 0x10000;

// Where the fields of the file header and of a section header are in either class.
struct ElfLayout {
    bool is64;

    std::uint64_t fileHeaderSize() const { return is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr); }
    std::uint64_t sectionHeaderSize() const { return is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr); }
    std::uint64_t shoffAt() const {
        return is64 ? offsetof(Elf64_Ehdr, e_shoff) : offsetof(Elf32_Ehdr, e_shoff);
    }
    std::uint64_t shentsizeAt() const {
        return is64 ? offsetof(Elf64_Ehdr, e_shentsize) : offsetof(Elf32_Ehdr, e_shentsize);
    }
    std::uint64_t shnumAt() const {
        return is64 ? offsetof(Elf64_Ehdr, e_shnum) : offsetof(Elf32_Ehdr, e_shnum);
    }
    std::uint64_t shstrndxAt() const {
        return is64 ? offsetof(Elf64_Ehdr, e_shstrndx) : offsetof(Elf32_Ehdr, e_shstrndx);
    }
    std::uint64_t nameAt() const {
        return is64 ? offsetof(Elf64_Shdr, sh_name) : offsetof(Elf32_Shdr, sh_name);
    }
    std::uint64_t typeAt() const {
        return is64 ? offsetof(Elf64_Shdr, sh_type) : offsetof(Elf32_Shdr, sh_type);
    }
    // Differs by class because the flags and address fields ahead of it widen: byte 24 of a 64-bit
    // section header, byte 16 of a 32-bit one.
    std::uint64_t offsetAt() const {
        return is64 ? offsetof(Elf64_Shdr, sh_offset) : offsetof(Elf32_Shdr, sh_offset);
    }
    std::uint64_t sizeAt() const {
        return is64 ? offsetof(Elf64_Shdr, sh_size) : offsetof(Elf32_Shdr, sh_size);
    }
    std::uint64_t linkAt() const {
        return is64 ? offsetof(Elf64_Shdr, sh_link) : offsetof(Elf32_Shdr, sh_link);
    }
};

// Holds references to the reader and the layout, so it must not outlive them. The accessors don't
// check the index against count; callers do that first.
struct SectionTable {
    const ByteReader& file;
    const ElfLayout& layout;
    std::uint64_t offset;
    std::uint64_t entrySize;
    std::uint64_t count;

    // Steps by the entry size the file states, which may be larger than the header struct.
    std::uint64_t at(std::uint64_t index) const { return offset + index * entrySize; }
    // The address-sized fields: 64 bits in ELFCLASS64, 32 bits in ELFCLASS32.
    std::uint64_t word(std::uint64_t index, std::uint64_t field) const {
        return layout.is64 ? file.u64(at(index) + field) : file.u32(at(index) + field);
    }
    std::uint32_t type(std::uint64_t index) const { return file.u32(at(index) + layout.typeAt()); }
    std::uint32_t name(std::uint64_t index) const { return file.u32(at(index) + layout.nameAt()); }

    // The contents of a section, when they lie in the file.
    std::optional<ByteSpan> contents(std::uint64_t index) const {
        // Such a section (.bss, say) takes no room in the file, so its offset and size describe no
        // bytes there.
        if (type(index) == SHT_NOBITS) return std::nullopt;
        return file.sub(word(index, layout.offsetAt()), word(index, layout.sizeAt()));
    }
};

bool namedAs(ByteSpan strings, std::uint32_t offset, std::string_view name) {
    // Must come before subspan, which is undefined for an offset past the end.
    if (offset >= strings.size()) return false;
    const ByteSpan rest = strings.subspan(offset);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) return false; // unterminated: not a name
    // Lengths must match too, so ".icon" does not match ".icons". With strings "\0.text\0.icon\0",
    // offset 7 gives ".icon" and offset 9 gives "con".
    return std::equal(rest.begin(), end, name.begin(), name.end(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

} // namespace

bool LooksLikeElfFile(ByteSpan file) {
    return file.size() >= SELFMAG && file[EI_MAG0] == ELFMAG0 && file[EI_MAG1] == ELFMAG1 &&
           file[EI_MAG2] == ELFMAG2 && file[EI_MAG3] == ELFMAG3;
}

std::optional<ByteSpan> FindElfSection(ByteSpan bytes, std::string_view name, const NeedBytes& needs) {
    const auto need = [&](ByteSpan part) {
        if (needs && !part.empty()) needs(part);
    };
    // The class is not known yet, so the larger, 64-bit header is asked for, cut to the file's
    // size.
    need(bytes.first(std::min<std::size_t>(bytes.size(), sizeof(Elf64_Ehdr))));
    // The magic covers only four bytes; the second test makes the class and data bytes safe to
    // index.
    if (!LooksLikeElfFile(bytes) || bytes.size() < EI_NIDENT) return std::nullopt;
    const std::uint8_t elfClass = bytes[EI_CLASS];
    const std::uint8_t data = bytes[EI_DATA];
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (data != ELFDATA2LSB && data != ELFDATA2MSB))
        return std::nullopt;
    const ElfLayout layout{elfClass == ELFCLASS64};
    const ByteReader file(bytes, needs, data == ELFDATA2MSB);
    if (!file.fits(0, layout.fileHeaderSize())) return std::nullopt;

    SectionTable table{file, layout, layout.is64 ? file.u64(layout.shoffAt()) : file.u32(layout.shoffAt()),
                       file.u16(layout.shentsizeAt()), file.u16(layout.shnumAt())};
    // Offset 0 means the file has no section table. The minimum entry size keeps field reads
    // inside their entry and the divisor below above zero.
    if (table.offset == 0 || table.entrySize < layout.sectionHeaderSize() ||
        !file.fits(table.offset, table.entrySize))
        return std::nullopt;
    file.need(table.offset, std::min(table.count == 0 ? 1 : table.count, maxSections) * table.entrySize);
    // From SHN_LORESERVE sections on, the count and the string-table index move into section 0.
    if (table.count == 0) table.count = table.word(0, layout.sizeAt());
    std::uint64_t stringsIndex = file.u16(layout.shstrndxAt());
    if (stringsIndex == SHN_XINDEX) stringsIndex = file.u32(table.at(0) + layout.linkAt());
    table.count = std::min(table.count, maxSections);
    // Dividing avoids a product that could overflow: with 640 bytes after the offset and 64-byte
    // entries, 10 sections pass and 11 are refused.
    if (table.count > (file.size() - table.offset) / table.entrySize) return std::nullopt;
    if (stringsIndex >= table.count) return std::nullopt;

    const std::optional<ByteSpan> strings = table.contents(stringsIndex);
    if (!strings) return std::nullopt;
    need(*strings);
    // Entry 0 is reserved by the format and names no section.
    for (std::uint64_t i = 1; i < table.count; ++i) {
        if (!namedAs(*strings, table.name(i), name)) continue;
        const std::optional<ByteSpan> contents = table.contents(i);
        // A match without usable contents does not end the search; a later section of the same
        // name may still serve.
        if (!contents || contents->empty()) continue;
        need(*contents);
        return contents;
    }
    return std::nullopt;
}

} // namespace win16
