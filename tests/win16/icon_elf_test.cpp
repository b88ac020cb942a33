// Sections of ELF files built in the tests, as the icon extraction looks for ".icon".
#include "icon_builders.h"
#include "shell/elf_icons.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using icon_test::Bytes;
using icon_test::ElfLayout;
using icon_test::ElfSection;
using icon_test::MakeElf;
using win16::ByteSpan;

// Builds small ELF files in memory with MakeElf and checks which bytes FindElfSection returns for
// a section name. One suite runs the same lookups over both ELF classes and both byte orders. The
// others start from files in MakeElf's default layout, partly with header fields overwritten at
// fixed offsets, and expect either no section or the exact contents. Those offsets hold only for
// 64-bit little-endian files and for the section order that TypicalSections gives.
Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// The four-iterator std::equal compares lengths too, so a section returned too short or too long
// fails as well as one with wrong bytes. A section that was not found gives false.
bool SameBytes(const std::optional<ByteSpan>& found, const Bytes& expected) {
    return found && std::equal(found->begin(), found->end(), expected.begin(), expected.end());
}

// The order matters to the damage tests: after the null section 0, ".icon" has header 3, and the
// name table after these four has header 5.
std::vector<ElfSection> TypicalSections() {
    return {{".text", Text("code")},
            {".rodata", Text("constants")},
            {".icon", Text("ICONBYTES")},
            {".comment", Text("GCC")}};
}

struct LayoutCase {
    const char* name;
    ElfLayout layout;
    friend std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }
};

class ElfSections : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ElfSections, FindsASectionByNameInEveryClassAndByteOrder) {
    const Bytes file = MakeElf(TypicalSections(), GetParam().layout);
    EXPECT_TRUE(SameBytes(win16::FindElfSection(file, ".icon"), Text("ICONBYTES")));
    EXPECT_TRUE(SameBytes(win16::FindElfSection(file, ".text"), Text("code")));
    EXPECT_FALSE(win16::FindElfSection(file, ".ico")); // a prefix of a name is not the name
    EXPECT_FALSE(win16::FindElfSection(file, ".icons"));
}

// The first flag selects the 64-bit class, the second big-endian order. The names become part of
// the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Icons, ElfSections,
                         ::testing::Values(LayoutCase{"Elf64Little", {true, false}},
                                           LayoutCase{"Elf64Big", {true, true}},
                                           LayoutCase{"Elf32Little", {false, false}},
                                           LayoutCase{"Elf32Big", {false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ElfSectionKinds, SectionsWithoutContentsAndOtherFilesHaveNoIcon) {
    EXPECT_FALSE(win16::FindElfSection(MakeElf({{".text", Text("code")}}), ".icon"));
    // A SHT_NOBITS section takes no room in the file, so the bytes at its offset are not its own,
    // even when name and size look right.
    EXPECT_FALSE(win16::FindElfSection(MakeElf({{".icon", Text("reserved"), 8 /* SHT_NOBITS */}}), ".icon"));
    EXPECT_FALSE(win16::FindElfSection(MakeElf({{".icon", {}}}), ".icon"));
    // A later section of the same name with contents is found past an empty one.
    EXPECT_TRUE(
        SameBytes(win16::FindElfSection(MakeElf({{".icon", {}}, {".icon", Text("x")}}), ".icon"), Text("x")));
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the E would become part of \x7F.
    EXPECT_FALSE(win16::LooksLikeElfFile(Text("\x7F"
                                              "EL")));
    EXPECT_FALSE(win16::FindElfSection(Text("#!/bin/sh\necho hello\n"), ".icon"));
}

TEST(ElfSectionDamage, DamagedTablesFindNothingAndNeverReadOutside) {
    // Each case below changes one field of this file, so a refusal can be put down to that field.
    const Bytes good = MakeElf(TypicalSections());
    const auto with = [&](std::size_t at, std::uint64_t value, int size) {
        return icon_test::Patched(good, at, value, size);
    };
    const std::size_t tableAt = icon_test::Get(good, 0x28, 8);
    // A 64-bit section header takes 64 bytes. Within it the name offset is at 0, the file offset
    // at 24 and the size at 32.
    const std::size_t stringsHeader = tableAt + 64 * 5;
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"unknown class", with(4, 3, 1)},
        {"unknown byte order", with(5, 0, 1)},
        {"table past the end", with(0x28, 0xFFFFFFFFFFFF0000u, 8)},
        {"entries too small", with(0x3A, 32, 2)},
        {"more entries than the file holds", with(0x3C, 0xFF00, 2)},
        {"string table index past the table", with(0x3E, 40, 2)},
        {"string table past the end", with(stringsHeader + 24, 0xFFFFFFFFFFFFFF00u, 8)},
        {"string table size past the end", with(stringsHeader + 32, 0x7FFFFFFFFFFFFFFFu, 8)},
        {"name offset past the strings", with(tableAt + 64 * 3, 0xFFFF, 4)},
        {"section contents past the end", with(tableAt + 64 * 3 + 24, 0xFFFFFFFFFFFFFFF0u, 8)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(win16::FindElfSection(c.file, ".icon")) << c.what;

    // The names must end inside their table: cut the table just before the final NUL of ".icon".
    Bytes unterminated = good;
    const std::optional<ByteSpan> strings = win16::FindElfSection(good, ".shstrtab");
    ASSERT_TRUE(strings);
    const std::string_view names(reinterpret_cast<const char*>(strings->data()), strings->size());
    // If ".icon" begins at offset 15, the size becomes 20: the table then ends with the "n", and
    // its NUL lies outside.
    icon_test::Set(unterminated, stringsHeader + 32, names.find(".icon") + 5, 8);
    EXPECT_FALSE(win16::FindElfSection(unterminated, ".icon"));

    // Each prefix is a copy with its own allocation. Finding nothing is fine at any length, but a
    // section that is found must be whole.
    for (std::size_t size = 0; size <= good.size(); ++size) {
        const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        const std::optional<ByteSpan> found = win16::FindElfSection(prefix, ".icon");
        if (found) {
            EXPECT_TRUE(SameBytes(found, Text("ICONBYTES"))) << size;
        }
    }
}

TEST(ElfSectionDamage, ManySectionsCountFromSectionZero) {
    // Files with 0xFF00 sections or more keep the count in section 0's size and the string table
    // index in its link field.
    Bytes file = MakeElf(TypicalSections());
    const std::size_t tableAt = icon_test::Get(file, 0x28, 8);
    // Both values must be copied out of the file header before the lines below overwrite them with
    // 0 and 0xFFFF, the marks that send a reader to section 0.
    icon_test::Set(file, tableAt + 32, icon_test::Get(file, 0x3C, 2), 8); // section 0's size: the count
    icon_test::Set(file, tableAt + 40, icon_test::Get(file, 0x3E, 2), 4); // its link: the string table
    icon_test::Set(file, 0x3C, 0, 2);
    icon_test::Set(file, 0x3E, 0xFFFF, 2);
    EXPECT_TRUE(SameBytes(win16::FindElfSection(file, ".icon"), Text("ICONBYTES")));
}

} // namespace
