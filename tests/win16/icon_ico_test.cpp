// .ico files, group-icon directories and icon DIBs, decoded from bytes built in the tests.
#include "icon_builders.h"
#include "shell/ico_format.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using icon_test::Bytes;
using icon_test::DibImage;
using icon_test::IcoImage;
using icon_test::MakeDib;
using icon_test::MakeIco;
using win16::ByteSpan;
using win16::IconImage;

// Builds icon DIBs, .ico files and group directories byte by byte and checks what the decoder
// makes of them. The tests follow an icon's way through the code: DecodeDib turns one image into
// pixels, ParseIcoFile lists the images of a file, ChooseIconImage picks one for a wanted size,
// and IconResources joins a group directory to its images. For each stage, damaged or incomplete
// input is tried next to good input. The entries of a group are views of the bytes they were
// parsed from, so those bytes must outlive the group.
std::uint32_t Opaque(std::uint32_t rgb) {
    return 0xFF000000u | rgb;
}

// ---- DIB decoding ---------------------------------------------------------------------------------

struct DepthCase {
    const char* name;
    int bits;
    int width; // odd widths exercise the row padding
    int height;
    friend std::ostream& operator<<(std::ostream& out, const DepthCase& c) { return out << c.name; }
};

class DibDepths : public ::testing::TestWithParam<DepthCase> {};

// Every pixel decodes to its palette colour (or its own colour), rows come out top-down, and the
// AND mask makes exactly its pixels transparent.
TEST_P(DibDepths, DecodesEveryPixelAndTheMask) {
    const DepthCase& c = GetParam();
    DibImage image;
    image.width = c.width;
    image.height = c.height;
    image.bits = c.bits;
    // Palette depths have 2, 16 or 256 colours. 0 marks the depths that store the colour in the
    // pixel itself.
    const std::uint32_t colours = c.bits <= 8 ? 1u << c.bits : 0;
    // The multiplier is odd, so the products stay distinct in 24 bits, and a wrong palette index
    // always shows up as a wrong colour.
    for (std::uint32_t i = 0; i < colours; ++i)
        image.palette.push_back((i * 0x3B1D47u) & 0xFFFFFF);
    // With 16 colours, the pixel (2, 1) has index 2 * 3 + 1 * 7 = 13. In true colour it is
    // 0x020406 + 0x100000 = 0x120406.
    const auto expected = [&](int x, int y) -> std::uint32_t {
        if (c.bits <= 8) return image.palette[static_cast<std::uint32_t>(x * 3 + y * 7) % colours];
        return static_cast<std::uint32_t>(x * 0x010203 + y * 0x100000) & 0xFFFFFF;
    };
    // MakeDib is given the palette index for palette depths and the colour for the others. That
    // colour has a zero top byte, so the 32-bit case has no alpha anywhere and its mask must
    // decide.
    image.color = [&](int x, int y) -> std::uint32_t {
        return c.bits <= 8 ? static_cast<std::uint32_t>(x * 3 + y * 7) % colours : expected(x, y);
    };
    // The masked pixels move from row to row: 0 and 5 in row 0, 3 and 8 in row 1. A mask that is
    // read upside down or with the wrong row length therefore fails.
    image.masked = [](int x, int y) { return (x + 2 * y) % 5 == 0; };

    const std::optional<IconImage> decoded = win16::DecodeDib(MakeDib(image));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, c.width);
    ASSERT_EQ(decoded->height, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t pixel = decoded->pixels[static_cast<std::size_t>(y * c.width + x)];
            if (image.masked(x, y))
                EXPECT_EQ(pixel >> 24, 0u) << "at " << x << "," << y;
            else
                EXPECT_EQ(pixel, Opaque(expected(x, y))) << "at " << x << "," << y;
        }
}

// Rows are padded to 4 bytes: 33 pixels of 1 bit take 8 bytes, 7 of 4 bits take 4, 5 of 8 bits
// take 8 and 3 of 24 bits take 12.
INSTANTIATE_TEST_SUITE_P(Icons, DibDepths,
                         ::testing::Values(DepthCase{"mono", 1, 33, 5}, DepthCase{"sixteen", 4, 7, 9},
                                           DepthCase{"palette", 8, 5, 3}, DepthCase{"truecolour", 24, 3, 4},
                                           DepthCase{"withoutAlpha", 32, 6, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconDib, AlphaChannelWinsOverTheMask) {
    DibImage image;
    image.width = 2;
    image.height = 1;
    image.bits = 32;
    // One pixel with alpha is enough to make the whole image an alpha image. The second pixel, all
    // zero, then stays transparent because of its own alpha.
    image.color = [](int x, int) { return x == 0 ? 0x80FF0000u : 0x00000000u; };
    image.masked = [](int, int) { return true; }; // ignored: the image has alpha
    const std::optional<IconImage> decoded = win16::DecodeDib(MakeDib(image));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, (std::vector<std::uint32_t>{0x80FF0000u, 0x00000000u}));
}

TEST(IconDib, ThirtyTwoBitsMayLeaveTheMaskOutButFewerMayNot) {
    DibImage image;
    image.width = 1;
    image.height = 1;
    image.bits = 32;
    image.withMask = false;
    image.color = [](int, int) { return 0xFF123456u; };
    const std::optional<IconImage> decoded = win16::DecodeDib(MakeDib(image));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels.front(), 0xFF123456u);

    Bytes sixteen = icon_test::SolidDib(8, 9);
    // The mask has 8 rows of 8 bits, each padded to 4 bytes, and lies at the end: 32 bytes go.
    sixteen.resize(sixteen.size() - 8 * 4); // the whole AND mask
    EXPECT_FALSE(win16::DecodeDib(sixteen));
}

TEST(IconDib, ReadsTheOldCoreHeader) {
    DibImage image;
    image.width = 4;
    image.height = 2;
    image.coreHeader = true;
    image.palette = icon_test::WindowsPalette();
    // The top row is blue throughout, and in the bottom row the index equals x. As a DIB stores
    // its bottom row first, forgetting to flip it would swap the two rows.
    image.color = [](int x, int y) { return static_cast<std::uint32_t>(y == 0 ? 12 : x); };
    const std::optional<IconImage> decoded = win16::DecodeDib(MakeDib(image));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels[0], Opaque(0x0000FF));     // blue, top row
    EXPECT_EQ(decoded->pixels[4 + 1], Opaque(0x800000)); // maroon, bottom row
}

TEST(IconDib, PaletteIndexBeyondTheTableIsBlack) {
    DibImage image;
    image.width = 2;
    image.height = 1;
    image.bits = 4;
    image.palette = {0xFFFFFF, 0x00FF00}; // biClrUsed = 2
    // Index 9 fits in 4 bits but not in the table of two colours, so it must not be looked up
    // there.
    image.color = [](int x, int) { return x == 0 ? 1u : 9u; };
    const std::optional<IconImage> decoded = win16::DecodeDib(MakeDib(image));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, (std::vector<std::uint32_t>{Opaque(0x00FF00), Opaque(0)}));
}

// Damaged or unsupported images are refused, whatever the field.
TEST(IconDib, RefusesDamagedImages) {
    // This image takes 40 bytes of header, 64 of palette, 128 of colour bits and 64 of mask. The
    // cuts below, at 30, 70 and 204 bytes, therefore end in the header, the palette and the colour
    // bits.
    const Bytes good = icon_test::SolidDib(16, 3);
    ASSERT_TRUE(win16::DecodeDib(good));
    const auto with = [&](std::size_t at, std::uint64_t value, int size) {
        return icon_test::Patched(good, at, value, size);
    };
    // The header fields are the size at 0, the width at 4, the height at 8, the bit count at 14,
    // the compression at 16 and the number of colours at 32. The height counts colour rows and
    // mask rows together, so 1 halves to no rows. A palette of 2^32-1 entries of 4 bytes would
    // overflow a 32-bit size.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"palette cut", Bytes(good.begin(), good.begin() + 40 + 30)},
        {"colour bits cut", Bytes(good.begin(), good.begin() + 40 + 64 + 100)},
        {"header size 39", with(0, 39, 4)},
        {"header size past the end", with(0, 0x7FFFFFFF, 4)},
        {"width 0", with(4, 0, 4)},
        {"negative width", with(4, 0xFFFFFFF0u, 4)},
        {"height 0", with(8, 0, 4)},
        {"height 1 (no rows)", with(8, 1, 4)},
        {"huge", with(4, 100000, 4)},
        {"2 bits", with(14, 2, 2)},
        {"16 bits", with(14, 16, 2)},
        {"run-length compressed", with(16, 2, 4)},
        {"palette of 300", with(32, 300, 4)},
        {"palette of 2^32-1", with(32, 0xFFFFFFFFu, 4)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(win16::DecodeDib(c.bytes)) << c.what;
}

// ---- .ico files -------------------------------------------------------------------------------------

TEST(IconFile, ListsItsImagesWithThePayloadsOwnFigures) {
    const Bytes small = icon_test::SolidDib(16, 9);
    const Bytes large = icon_test::SolidDib(32, 12, 8);
    // The directory claims 48 x 48 in 16 colours for the second image; its header knows better.
    const Bytes ico = MakeIco({{16, 16, 16, 4, small}, {48, 48, 16, 0, large}});
    const std::optional<win16::IconGroup> group = win16::ParseIcoFile(ico);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ((*group)[0].width, 16);
    EXPECT_EQ((*group)[0].bitCount, 4);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), (*group)[0].data.begin(), (*group)[0].data.end()));
    EXPECT_EQ((*group)[1].width, 32);
    EXPECT_EQ((*group)[1].height, 32);
    EXPECT_EQ((*group)[1].bitCount, 8);
}

TEST(IconFile, DirectoryFiguresStandWhenThePayloadCannotBeRead) {
    // Three bytes are neither a DIB header nor a PNG, so only the directory can tell the size. The
    // entry is kept, although its image could not be decoded.
    const Bytes ico = MakeIco({{0, 0, 0, 32, Bytes{1, 2, 3}}}); // 0 means 256
    const std::optional<win16::IconGroup> group = win16::ParseIcoFile(ico);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ((*group)[0].width, 256);
    EXPECT_EQ((*group)[0].height, 256);
    EXPECT_EQ((*group)[0].bitCount, 32);
}

TEST(IconFile, PngPayloadsAreMeasuredFromTheirHeader) {
    // The signature is followed by the header chunk's length, 13, its name, and the width and
    // height, all in big-endian order. No image data follows, so the figures must come from the
    // header alone. Four channels of 8 bits make the 32 bits expected below.
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    icon_test::Put(png, 13, 4, true);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    icon_test::Put(png, 64, 4, true);
    icon_test::Put(png, 48, 4, true);
    png.insert(png.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    const Bytes ico = MakeIco({{16, 16, 0, 0, png}});
    const std::optional<win16::IconGroup> group = win16::ParseIcoFile(ico);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 1u);
    EXPECT_TRUE(win16::IsPngData((*group)[0].data));
    EXPECT_EQ((*group)[0].width, 64);
    EXPECT_EQ((*group)[0].height, 48);
    EXPECT_EQ((*group)[0].bitCount, 32);
}

TEST(IconFile, KnowsIcoFilesFromOtherFiles) {
    // An empty group and no group are different answers: the first is an icon file without icons,
    // the second some other kind of file.
    const std::optional<win16::IconGroup> empty = win16::ParseIcoFile(MakeIco({}));
    ASSERT_TRUE(empty); // an .ico without images
    EXPECT_TRUE(empty->empty());
    Bytes cursor = MakeIco({});
    cursor[2] = 2; // a cursor file
    EXPECT_FALSE(win16::ParseIcoFile(cursor));
    EXPECT_FALSE(win16::ParseIcoFile(Bytes{0, 0, 1}));
    EXPECT_FALSE(win16::ParseIcoFile(Bytes{'M', 'Z', 0, 0, 0, 0}));
}

TEST(IconFile, DamagedDirectoriesKeepTheEntriesThatAreWhole) {
    const Bytes image = icon_test::SolidDib(16, 9);
    Bytes ico = MakeIco({{16, 16, 16, 4, image}, {32, 32, 16, 4, image}});

    Bytes outside = ico;
    // The second entry begins after the 6-byte header and the first 16-byte entry, and its image
    // offset is 12 bytes into it: byte 34.
    icon_test::Set(outside, 6 + 16 + 12, 0xFFFFFFF0u, 4); // second image's offset past the end
    EXPECT_EQ(win16::ParseIcoFile(outside)->size(), 1u);

    Bytes tooLong = ico;
    icon_test::Set(tooLong, 6 + 8, 0xFFFFFFFFu, 4); // first image's size past the end
    EXPECT_EQ(win16::ParseIcoFile(tooLong)->size(), 1u);

    Bytes overCounted = ico;
    icon_test::Set(overCounted, 4, 0xFFFF, 2); // the count promises more entries than there are
    // Header and both entries remain, 38 bytes, but none of the image data. The file still counts
    // as an .ico, with an empty group.
    overCounted.resize(6 + 16 * 2);
    EXPECT_EQ(win16::ParseIcoFile(overCounted)->size(), 0u); // their images were cut off too

    // Every length short of the whole file is parsed, and the entries that survive are decoded.
    // The results are dropped: no length may make the walk fail badly, whatever it finds.
    for (std::size_t size = 0; size < ico.size(); ++size) {
        const ByteSpan cut(ico.data(), size);
        if (const std::optional<win16::IconGroup> group = win16::ParseIcoFile(cut))
            for (const win16::IconEntry& e : *group)
                (void)win16::DecodeDib(e.data);
    }
}

// ---- Choosing the image ----------------------------------------------------------------------------

win16::IconEntry Entry(int side, int bits) {
    // The choice depends on size and bit count alone, so the entries carry no image data.
    return {side, side, bits, {}};
}

// For 32 x 32, sides of 16 and 64 are 16 and 32 away, so 16 wins despite its fewer colours. Sides
// of 16 and 48 are equally far, and the larger one wins. Colours decide only between images of the
// same size.
TEST(IconChoice, PrefersTheExactSizeThenTheMostColoursThenTheNearestSize) {
    const struct {
        const char* what;
        win16::IconGroup group;
        std::size_t chosen;
    } cases[] = {
        {"exact size with most colours", {Entry(16, 32), Entry(32, 4), Entry(32, 8), Entry(48, 32)}, 2},
        {"exact size beats more colours", {Entry(48, 32), Entry(32, 1)}, 1},
        {"nearest size", {Entry(16, 4), Entry(64, 32)}, 0},
        {"larger at the same distance", {Entry(16, 32), Entry(48, 4)}, 1},
        {"most colours at the same size", {Entry(256, 8), Entry(256, 32), Entry(256, 4)}, 1},
        {"the first of equals", {Entry(24, 8), Entry(24, 8)}, 0},
        {"one image", {Entry(256, 32)}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win16::ChooseIconImage(c.group, 32, 32), c.chosen) << c.what;
    // An empty group has no index to return, not even 0.
    EXPECT_FALSE(win16::ChooseIconImage({}, 32, 32));
}

// ---- Group-icon directories -------------------------------------------------------------------------

TEST(IconGroupDirectory, ResolvesImagesByNumberAndSkipsMissingOnes) {
    const Bytes small = icon_test::SolidDib(16, 9);
    const Bytes large = icon_test::SolidDib(32, 12);
    // The last number of each entry is the image's number in the resources. 99 has no image, so
    // that entry is dropped and the group has two.
    const Bytes directory =
        icon_test::MakeGroupDirectory({{16, 16, 4, 7}, {32, 32, 4, 8}, {48, 48, 4, 99 /* not there */}});
    win16::IconResources resources;
    resources.groups.push_back(directory);
    resources.images.emplace(7, small);
    resources.images.emplace(8, large);
    const win16::IconGroup group = resources.group(0);
    ASSERT_EQ(group.size(), 2u);
    // The pointers are compared, not the contents: the group refers to the image bytes without
    // copying them.
    EXPECT_EQ(group[0].data.data(), small.data());
    EXPECT_EQ(group[1].data.data(), large.data());
    EXPECT_EQ(group[1].width, 32);
    // An index past the last group gives an empty group instead of reading outside the list.
    EXPECT_TRUE(resources.group(1).empty());

    resources.groups[0] = ByteSpan(directory.data(), 5); // cut inside the header
    EXPECT_TRUE(resources.group(0).empty());
}

} // namespace
