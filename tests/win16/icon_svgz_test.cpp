// SVG drawings, plain and compressed (.svgz): inflated within a limit before any image library sees
// them, and taken only within a bound of their text and of their elements.
#include "icon_environment.h"
#include "shell/gzip_inflate.h"
#include "shell/ico_format.h"
#include "shell/icons.h"
#include "shell/image_decode.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t red = 0xFFFF0000;

// `text` as one gzip member.
Bytes Gzip(std::string_view text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY),
              Z_OK);
    Bytes out(deflateBound(&stream, static_cast<uLong>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A red square whose text is padded to `size` bytes with a comment: as large as one likes, yet
// a drawing that renders once it is all read.
std::string RedSquare(std::size_t size = 0) {
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                             "<rect width='10' height='10' fill='#ff0000'/><!--";
    const std::string tail = "--></svg>";
    const std::size_t padding = size > head.size() + tail.size() ? size - head.size() - tail.size() : 0;
    return head + std::string(padding, ' ') + tail;
}

TEST(GzipInflate, GivesTheDataWithinTheLimitAndNothingForDamage) {
    const Bytes hello = Gzip("hello, ");
    const Bytes world = Gzip("world");
    Bytes cut = Joined(hello, world);
    cut.pop_back();
    Bytes damaged = hello;
    damaged[12] ^= 0x55;
    const struct {
        const char* what;
        Bytes data;
        std::size_t limit;
        std::optional<std::string> expected;
    } cases[] = {
        {"one member", hello, 100, "hello, "},
        {"members in a row", Joined(hello, world), 100, "hello, world"},
        {"exactly the limit", Joined(hello, world), 12, "hello, world"},
        {"one byte past the limit", Joined(hello, world), 11, std::nullopt},
        {"empty text", Gzip(""), 0, ""},
        {"cut short", cut, 100, std::nullopt},
        {"damaged", damaged, 100, std::nullopt},
        {"something else after the end", Joined(hello, Bytes{'x', 'y'}), 100, std::nullopt},
        {"not gzip", Bytes{'<', 's', 'v', 'g'}, 100, std::nullopt},
        {"only the magic", Bytes{0x1F, 0x8B}, 100, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win16::InflateGzip(c.data, c.limit), c.expected) << c.what;
}

TEST(GzipInflate, StopsABombAtTheLimit) {
    // 16 MiB of blanks in about 16 KiB: only the limit's worth is ever inflated.
    const Bytes bomb = Gzip(std::string(16 << 20, ' '));
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_FALSE(win16::InflateGzip(bomb, 1 << 20));
}

class SvgzIcon : public icon_test::IconDesktopTest {
protected:
    // ExtractIcon of a desktop entry whose Icon is the file `name` holding `bytes`: the icon's
    // centre pixel, or nothing when there is no icon.
    std::optional<std::uint32_t> IconThroughEntry(const std::string& name, const Bytes& bytes) {
        const std::string image = WriteData("pictures/" + name, bytes);
        const std::string entry =
            Write("pictures/" + name + ".desktop", "[Desktop Entry]\nIcon=" + image + "\n");
        const win16::HICON icon = win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
        const win16::IconImage* pixels = win16::GetIconImage(icon);
        if (pixels == nullptr) return std::nullopt;
        const std::uint32_t centre = pixels->pixels[pixels->pixels.size() / 2 + pixels->width / 2];
        win16::DestroyIcon(icon);
        return centre;
    }
};

// A red square with `elements` elements in all (the svg, the square and empty groups), the groups
// written as <g/>, or as <g></g> with a comment.
std::string RedSquareOfElements(std::size_t elements, bool closed = false) {
    std::string groups;
    for (std::size_t i = 2; i < elements; ++i)
        groups += closed ? "<g><!-- - --></g>" : "<g/>";
    return "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + groups +
           "<rect width='10' height='10' fill='#ff0000'/></svg>";
}

Bytes AsBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST_F(SvgzIcon, DrawingsAreTakenUpToTheirBoundsOfTextAndElements) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"the most text", RedSquare(win16::maxSvgSize), red},
        {"a byte more", RedSquare(win16::maxSvgSize + 1), std::nullopt},
        {"the most elements", RedSquareOfElements(win16::maxSvgElements), red},
        {"an element more", RedSquareOfElements(win16::maxSvgElements + 1), std::nullopt},
        // Closing tags, comments and declarations open no element.
        {"the most elements, each closed", RedSquareOfElements(win16::maxSvgElements, true), red},
        {"an element more, each closed", RedSquareOfElements(win16::maxSvgElements + 1, true), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconThroughEntry("plain.svg", AsBytes(c.text)), c.expected) << c.what;
        EXPECT_EQ(IconThroughEntry("compressed.svgz", Gzip(c.text)), c.expected) << c.what << ", compressed";
    }
}

TEST_F(SvgzIcon, ADrawingKeepsItsAspectCentredInTheIcon) {
    // 20 x 10, red on the left half, blue on the right: at 32 x 32, 16 rows across the middle.
    const std::string wide = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                             "<rect width='10' height='10' fill='#ff0000'/>"
                             "<rect x='10' width='10' height='10' fill='#0000ff'/></svg>";
    const std::optional<win16::IconImage> icon = win16::RenderSvgImage(
        std::span(reinterpret_cast<const std::uint8_t*>(wide.data()), wide.size()), 32, 32);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    const auto at = [&](int x, int y) { return icon->pixels[static_cast<std::size_t>(y) * 32 + x]; };
    EXPECT_EQ(at(4, 16), red);
    EXPECT_EQ(at(28, 16), 0xFF0000FFu);
    EXPECT_EQ(at(4, 4) >> 24, 0u) << "transparent above the drawing";
    EXPECT_EQ(at(28, 28) >> 24, 0u) << "transparent below the drawing";
}

TEST_F(SvgzIcon, ACompressedDrawingWithinTheLimitShows) {
    EXPECT_EQ(IconThroughEntry("small.svgz", Gzip(RedSquare())), red);
    EXPECT_EQ(IconThroughEntry("padded.svgz", Gzip(RedSquare(win16::maxSvgSize))), red);
}

TEST_F(SvgzIcon, DrawingsThatInflatePastTheLimitGiveNoIcon) {
    const Bytes bomb = Gzip(RedSquare(win16::maxSvgSize + 1));
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_EQ(IconThroughEntry("bomb.svgz", bomb), std::nullopt);
    // Under a raster image's name the data must not reach the image library's SVG reader either.
    EXPECT_EQ(IconThroughEntry("bomb.png", bomb), std::nullopt);
    // Compressed twice is no drawing: the inner layer is not left for the library to inflate.
    EXPECT_EQ(IconThroughEntry("twice.svgz", Gzip(AsText(Gzip(RedSquare())))), std::nullopt);
}

TEST(SvgzDecode, TheRasterDecoderTakesNoDrawings) {
    const std::string plain = RedSquare();
    const Bytes compressed = Gzip(plain);
    EXPECT_FALSE(win16::DecodeRasterImage(compressed, win16::maxIconSide));
    EXPECT_FALSE(win16::DecodeRasterImage(
        std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), win16::maxIconSide));
    const std::optional<win16::IconImage> rendered = win16::RenderSvgImage(compressed, 8, 8);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->pixels[4 * 8 + 4], red);
}

} // namespace
