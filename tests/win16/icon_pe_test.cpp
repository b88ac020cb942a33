// Icon resources of PE and NE files built in the tests.
#include "icon_builders.h"
#include "shell/ne_icons.h"
#include "shell/pe_icons.h"

#include <gtest/gtest.h>

namespace {

using icon_test::Bytes;
using icon_test::Resource;
using win16::ByteSpan;
using win16::IconResources;

// The palette colour of the decoded image of `group`'s entry `entry`, at its bottom-right pixel.
std::uint32_t ColourOf(const IconResources& icons, std::size_t group, std::size_t entry = 0) {
    const win16::IconGroup images = icons.group(group);
    // A missing entry or a failed decode gives a value whose alpha is 0xDE. The expected colours
    // are all opaque (0xFF), so the comparison fails instead of the test reading past the images.
    if (entry >= images.size()) return 0xDEADBEEF;
    const std::optional<win16::IconImage> image = win16::DecodeDib(images[entry].data);
    if (!image) return 0xDEADBEEF;
    return image->pixels.back();
}

// Two programs' worth of icons: group 1 (16 and 32 pixels, blue and red), group 2 (32 pixels, lime).
std::vector<Resource> TwoGroups() {
    std::vector<Resource> resources =
        icon_test::IconResources(1, 1, {{16, icon_test::SolidDib(16, 12)}, {32, icon_test::SolidDib(32, 9)}});
    const std::vector<Resource> second = icon_test::IconResources(2, 3, {{32, icon_test::SolidDib(32, 10)}});
    resources.insert(resources.end(), second.begin(), second.end());
    return resources;
}

// Pixels are 0xAARRGGBB. The solid images are made with palette indices 12, 9 and 10, which decode
// to these three colours in that order.
constexpr std::uint32_t blue = 0xFF0000FF;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t lime = 0xFF00FF00;

// Every prefix of a file is walked without reading outside it (the sanitizer build checks this).
template <class Walk> void WalkEveryPrefix(const Bytes& file, Walk walk) {
    for (std::size_t size = 0; size <= file.size(); ++size) {
        // The prefix is copied into a vector of its own size, so that a read past its end leaves
        // the allocation and the sanitizer sees it. A shorter span over the whole file would hide
        // such a read. Sizes run from empty to the full file.
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        if (const std::optional<IconResources> icons = walk(ByteSpan(prefix)))
            for (std::size_t g = 0; g < icons->groups.size(); ++g)
                for (const win16::IconEntry& e : icons->group(g))
                    (void)win16::DecodeDib(e.data);
    }
}

// ---- PE -----------------------------------------------------------------------------------------------

class PeIcons : public ::testing::TestWithParam<bool> {};

// The parameter picks PE32 or PE32+, whose optional headers differ in length and so place the data
// directories differently. The images of both groups are counted in one list, two from the first
// and one from the second.
TEST_P(PeIcons, FindsEveryGroupAndItsImages) {
    const Bytes file = icon_test::MakePe(TwoGroups(), {.plus = GetParam()});
    const std::optional<IconResources> icons = win16::ReadPeIcons(file);
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->groups.size(), 2u);
    EXPECT_EQ(icons->images.size(), 3u);
    ASSERT_EQ(icons->group(0).size(), 2u);
    EXPECT_EQ(icons->group(0)[1].width, 32);
    EXPECT_EQ(ColourOf(*icons, 0, 0), blue);
    EXPECT_EQ(ColourOf(*icons, 0, 1), red);
    EXPECT_EQ(ColourOf(*icons, 1), lime);
}

INSTANTIATE_TEST_SUITE_P(Icons, PeIcons, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });

TEST(PeIconsOrder, NamedGroupsComeFirstAsInTheDirectory) {
    std::vector<Resource> resources = TwoGroups();
    const std::vector<Resource> named = icon_test::IconResources(0, 9, {{32, icon_test::SolidDib(32, 14)}});
    resources.insert(resources.end(), named.begin(), named.end());
    // The builder puts a group after its images, so back() is the group and the name goes to it,
    // not to its image. Though added last, it takes index 0, and the numbered groups move to 1 and
    // 2.
    resources.back().name = u"MAINICON";
    const Bytes file = icon_test::MakePe(resources);
    const std::optional<IconResources> icons = win16::ReadPeIcons(file);
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->groups.size(), 3u);
    EXPECT_EQ(ColourOf(*icons, 0), 0xFF00FFFFu); // aqua: MAINICON
    EXPECT_EQ(ColourOf(*icons, 1, 0), blue);
    EXPECT_EQ(ColourOf(*icons, 2), lime);
}

TEST(PeIconsOrder, SectionsMapResourceAddressesToFileOffsets) {
    // The same resources, mapped at another address and stored at another file offset.
    const Bytes file = icon_test::MakePe(TwoGroups(), {.sectionRva = 0x7000, .sectionOffset = 0x400});
    // An address 0x7000 + n must now be found at file offset 0x400 + n. A reader with a fixed
    // distance between addresses and offsets would pass the other tests but miss the data here.
    const std::optional<IconResources> icons = win16::ReadPeIcons(file);
    ASSERT_TRUE(icons);
    EXPECT_EQ(ColourOf(*icons, 1), lime);
}

TEST(PeIconsKinds, TellsPeFilesFromOthersAndFilesWithoutIcons) {
    // A PE file without icons gives an empty list, while a file of another kind gives no value at
    // all. Callers can tell the two apart, so both outcomes are checked.
    EXPECT_EQ(win16::ReadPeIcons(icon_test::MakePe({}, {.withResourceDirectory = false}))->groups.size(), 0u);
    EXPECT_EQ(win16::ReadPeIcons(icon_test::MakePe({}))->groups.size(), 0u);
    // Resources, but only a version block: no icons.
    EXPECT_EQ(win16::ReadPeIcons(icon_test::MakePe({{16, 1, Bytes(64, 0)}}))->groups.size(), 0u);

    Bytes dos = icon_test::MakePe(TwoGroups());
    dos[0x40] = 'X'; // no "PE\0\0" where e_lfanew points
    EXPECT_FALSE(win16::ReadPeIcons(dos));
    EXPECT_FALSE(win16::ReadPeIcons(icon_test::MakeNe(TwoGroups())));
    // Two bytes are too few to hold e_lfanew at 0x3C, so the length has to be checked before that
    // field is read.
    EXPECT_FALSE(win16::ReadPeIcons(Bytes{'M', 'Z'}));
}

TEST(PeIconsDamage, DamagedTreesGiveWhatIsWholeAndNeverReadOutside) {
    const Bytes good = icon_test::MakePe(TwoGroups());
    const std::size_t rsrc = 0x200;
    const auto with = [&](std::size_t at, std::uint64_t value, int size) {
        return icon_test::Patched(good, at, value, size);
    };
    // The PE header starts at 0x40; its 4-byte signature and 20-byte file header put the optional
    // header at 0x58. The PE32 form is 224 bytes long, which puts the section table at 0x138.
    const std::size_t optional = 0x40 + 24;
    const std::size_t sectionTable = optional + 224;
    // Offsets used below: 96 + 16 in the optional header is the third 8-byte data directory, the
    // resources. The root directory's entries start at rsrc + 16, 8 bytes each, with the target at
    // + 4. A set top bit there marks a subdirectory, so 0x80000000 is a subdirectory at offset 0,
    // the root itself.
    const struct {
        const char* what;
        Bytes file;
        std::size_t groups;
    } cases[] = {
        {"e_lfanew past the end", with(0x3C, 0xFFFFFFF0u, 4), std::size_t(-1)},
        {"unknown optional header", with(optional, 0x999, 2), 0},
        {"resource address in no section", with(optional + 96 + 16, 0x90000, 4), 0},
        {"section raw data past the end", with(sectionTable + 20, 0xFFFFFF00u, 4), 0},
        {"no sections", with(0x40 + 6, 0, 2), 0},
        {"directory counts past the end", with(rsrc + 14, 0xFFFF, 2), 2},
        {"type directory loops to the root", with(rsrc + 16 + 8 + 4, 0x80000000u, 4), 2},
        {"icon type points outside", with(rsrc + 16 + 4, 0x8FFFFFFFu, 4), 2},
        {"optional header size past the end", with(0x40 + 20, 0xFFFF, 2), 0},
    };
    for (const auto& c : cases) {
        const std::optional<IconResources> icons = win16::ReadPeIcons(c.file);
        // The largest size_t marks a file that no longer counts as PE. The other cases must still
        // return a value, even if it holds no groups.
        if (c.groups == std::size_t(-1)) {
            EXPECT_FALSE(icons) << c.what;
            continue;
        }
        ASSERT_TRUE(icons) << c.what;
        // The number is an upper bound: damage may cost groups but must not invent any. A tree
        // that loops to the root, for one, must not yield more than the two real groups.
        EXPECT_LE(icons->groups.size(), c.groups) << c.what;
        // Decoding reads the image bytes, so a span that reaches outside the file shows up here
        // and not only when its bounds are computed.
        for (std::size_t g = 0; g < icons->groups.size(); ++g)
            for (const win16::IconEntry& e : icons->group(g))
                (void)win16::DecodeDib(e.data);
    }
    WalkEveryPrefix(good, [](ByteSpan b) { return win16::ReadPeIcons(b); });
}

TEST(PeIconsDamage, AGroupWithoutItsDataStillTakesItsNumber) {
    Bytes file = icon_test::MakePe(TwoGroups());
    // The groups are views into file, not copies, so subtracting file.data() from a group's
    // pointer gives its file offset. The section starts at offset 0x200 and address 0x1000: data
    // at offset 0x500 would have address 0x500 - 0x200 + 0x1000 = 0x1300.
    const std::optional<IconResources> before = win16::ReadPeIcons(file);
    ASSERT_TRUE(before);
    // Point group 1's data entry (the one holding its address) somewhere that no section maps.
    const auto rva = static_cast<std::uint32_t>(before->groups[0].data() - file.data() - 0x200 + 0x1000);
    Bytes needle;
    icon_test::Put32(needle, rva);
    // The search starts at the section's data, so equal bytes in the headers cannot be taken for
    // the entry.
    const auto entry = std::search(file.begin() + 0x200, file.end(), needle.begin(), needle.end());
    ASSERT_NE(entry, file.end());
    icon_test::Set(file, static_cast<std::size_t>(entry - file.begin()), 0x00F00000, 4);
    const std::optional<IconResources> after = win16::ReadPeIcons(file);
    ASSERT_TRUE(after);
    // The damaged group stays in the list as an empty one. Dropping it would move the lime group
    // to index 0, and an icon asked for by number would become another.
    EXPECT_EQ(after->groups.size(), 2u);
    EXPECT_TRUE(after->group(0).empty());
    EXPECT_EQ(ColourOf(*after, 1), lime);
}

// ---- NE -----------------------------------------------------------------------------------------------

class NeIcons : public ::testing::TestWithParam<int> {};

// The parameter is the alignment shift by which offsets in the resource table are scaled: 0, 4 and
// 9 mean units of 1, 16 and 512 bytes.
TEST_P(NeIcons, FindsEveryGroupAndItsImagesAtAnyAlignment) {
    const Bytes file = icon_test::MakeNe(TwoGroups(), GetParam());
    const std::optional<IconResources> icons = win16::ReadNeIcons(file);
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->groups.size(), 2u);
    EXPECT_EQ(icons->images.size(), 3u);
    EXPECT_EQ(ColourOf(*icons, 0, 0), blue);
    EXPECT_EQ(ColourOf(*icons, 0, 1), red);
    EXPECT_EQ(ColourOf(*icons, 1), lime);
}

INSTANTIATE_TEST_SUITE_P(Icons, NeIcons, ::testing::Values(0, 4, 9));

// The same distinction as for PE: an NE file with no resources or no icons gives an empty list, a
// PE file or a bare "MZ" no value.
TEST(NeIconsKinds, TellsNeFilesFromOthersAndFilesWithoutIcons) {
    EXPECT_EQ(win16::ReadNeIcons(icon_test::MakeNe({}))->groups.size(), 0u);
    EXPECT_EQ(win16::ReadNeIcons(icon_test::MakeNe({{0x10, 1, Bytes(64, 0)}}))->groups.size(), 0u);
    EXPECT_FALSE(win16::ReadNeIcons(icon_test::MakePe(TwoGroups())));
    EXPECT_FALSE(win16::ReadNeIcons(Bytes{'M', 'Z'}));
}

TEST(NeIconsDamage, DamagedTablesGiveWhatIsWholeAndNeverReadOutside) {
    const Bytes good = icon_test::MakeNe(TwoGroups());
    const std::size_t header = 0x40;
    // The resource table follows the 64-byte NE header, at 0x80. It opens with the 2-byte
    // alignment shift; then the first type block has its count at + 2 and its first resource's
    // offset at + 8. The header field at 0x24 locates the table.
    const std::size_t table = header + 0x40;
    const auto with = [&](std::size_t at, std::uint64_t value, int size) {
        return icon_test::Patched(good, at, value, size);
    };
    const struct {
        const char* what;
        Bytes file;
        std::size_t groups;
    } cases[] = {
        {"alignment shift 40", with(table, 40, 2), 0},
        {"resource table past the end", with(header + 0x24, 0xFFF0, 2), 0},
        {"a count that runs past the end", with(table + 2 + 2, 0xFFFF, 2), 0},
        {"resource offset past the end", with(table + 2 + 8, 0xFFFF, 2), 2},
    };
    // All of these damages leave the NE signature intact, so each must give a value. A bad shift,
    // table position or count spoils the whole table; a bad offset spoils a single resource, so up
    // to two groups may remain.
    for (const auto& c : cases) {
        const std::optional<IconResources> icons = win16::ReadNeIcons(c.file);
        ASSERT_TRUE(icons) << c.what;
        EXPECT_LE(icons->groups.size(), c.groups) << c.what;
        for (std::size_t g = 0; g < icons->groups.size(); ++g)
            for (const win16::IconEntry& e : icons->group(g))
                (void)win16::DecodeDib(e.data);
    }
    // The cases above change single fields; the prefixes add truncation at each byte, including
    // inside the headers and the tables.
    WalkEveryPrefix(good, [](ByteSpan b) { return win16::ReadNeIcons(b); });
}

} // namespace
