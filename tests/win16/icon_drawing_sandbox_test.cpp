// Drawings made to hurt their reader, through the image decoder: each comes back as its own drawing
// (the green quarter) with nothing of what it names outside itself, or as no icon with a reason;
// and a decoder that ends badly is no icon and one line naming the file.
#include "hostile_drawings.h"
#include "icon_environment.h"
#include "shell/drawing_references.h"
#include "shell/icons.h"
#include "shell/image_decoder.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using hostile_drawings::Naming;

constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t transparent = 0;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Decoded {
    win16::DecodeOutcome outcome;
    std::uint32_t at(int x, int y) const {
        return outcome.image->pixels[static_cast<std::size_t>(y) * outcome.image->width + x];
    }
};

// Waited for past the decoder's own limits, so that every case has its verdict: the processor time
// runs out long before the wait does.
Decoded decode(const std::string& svg) {
    return {win16::DecodeAndWait(win16::JobKind::Drawing, bytesOf(svg), 32, 32, win16::decoderStallTime * 2)};
}

class DrawingSandbox : public icon_test::IconDesktopTest {};

TEST_F(DrawingSandbox, ADrawingNamingWhatLiesOutsideShowsItselfOnly) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A black bitmap beside the drawing: shown, it would fill the lower right quarter.
    const std::string other = Write("other.png", hostile_drawings::HugeBitmap(32));
    const std::string self = Path("self.svg");
    struct Case {
        const char* what;
        std::string svg;
    };
    const Case cases[] = {
        {"itself, by its absolute name", Naming(self)},
        {"itself, by a relative name", Naming("self.svg")},
        {"itself, by a plain href", Naming(self, "href")},
        {"a FIFO, absolute", Naming(fifo)},
        {"a FIFO, relative", Naming("fifo")},
        {"a device", Naming("/dev/zero")},
        {"a device of endless text", Naming("/dev/urandom")},
        {"its own input", Naming("/dev/stdin")},
        {"another file", Naming(other)},
        {"a file by URL", Naming("file://" + other)},
        {"a drawing compressed inside, inflating to 64 MiB",
         hostile_drawings::NestedCompressed(std::size_t{64} << 20)},
        {"a drawing inside that names a FIFO",
         Naming("data:image/svg+xml;base64," + hostile_drawings::Base64(Naming(fifo)))},
        {"a use of another file's element", std::string(hostile_drawings::svgHead) + "<use xlink:href='" +
                                                self + "#a'/>" + std::string(hostile_drawings::greenQuarter) +
                                                "</svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("self.svg", c.svg);
        const Decoded d = decode(c.svg);
        ASSERT_TRUE(d.outcome.image) << d.outcome.failure;
        EXPECT_EQ(d.at(4, 4), green);
        EXPECT_EQ(d.at(24, 24), transparent);
    }
}

TEST_F(DrawingSandbox, DrawingsCostlyToReadEndWithinTheLimitsWithOrWithoutAnImage) {
    // Whether it comes back drawn, or as no icon and the reason; or either, as the machine's speed
    // and fonts have it: then drawn, or out of its processor time.
    enum class Drawn { Yes, No, Either };
    struct Case {
        const char* what;
        std::string svg;
        Drawn drawn;
    };
    const Case cases[] = {
        {"3 000 texts in distinct font families", hostile_drawings::FontFamilies(3000), Drawn::Either},
        {"19 000 texts in distinct font families", hostile_drawings::FontFamilies(19'000), Drawn::No},
        {"a side of a billion units", hostile_drawings::HugeSizes(1'000'000'000, 1), Drawn::Yes},
        {"an embedded bitmap of 40 000 x 40 000 pixels", hostile_drawings::HugeSizes(32, 40'000), Drawn::Yes},
        {"an element that uses itself",
         std::string(hostile_drawings::svgHead) + "<g id='a'><use xlink:href='#a'/></g>" +
             std::string(hostile_drawings::greenQuarter) + "</svg>",
         Drawn::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.svg);
        if (c.drawn == Drawn::No || !d.outcome.image) {
            EXPECT_NE(c.drawn, Drawn::Yes) << d.outcome.failure;
            EXPECT_FALSE(d.outcome.image);
            EXPECT_NE(d.outcome.failure, "");
            if (c.drawn == Drawn::Either) {
                EXPECT_NE(d.outcome.failure.find("processor time"), std::string::npos);
            }
        } else {
            EXPECT_EQ(d.at(4, 4), green);
        }
    }
}

TEST_F(DrawingSandbox, NoDrawingIsNoImageWithAReason) {
    for (const std::string& svg : {std::string("<svg"), std::string("not a drawing at all"), std::string()}) {
        const Decoded d = decode(svg);
        EXPECT_FALSE(d.outcome.image);
        EXPECT_NE(d.outcome.failure, "");
    }
}

TEST(DrawingReferences, KeepReferencesIntoTheDrawingAndEmbeddedBitmapsOnly) {
    const std::string png = hostile_drawings::Base64(hostile_drawings::HugeBitmap(2));
    const std::string svg = "<svg xmlns:xlink='http://www.w3.org/1999/xlink'>";
    struct Case {
        const char* what;
        std::string svg;
        bool kept;
    };
    const Case cases[] = {
        {"an element of the drawing", svg + "<use xlink:href='#a'/></svg>", true},
        {"an embedded PNG", svg + "<image xlink:href='data:image/png;base64," + png + "'/></svg>", true},
        {"an image named #a, which is a file name to an image", svg + "<image xlink:href='#a'/></svg>",
         false},
        {"a file", svg + "<image xlink:href='/etc/passwd'/></svg>", false},
        {"a file, the data prefix in capitals",
         svg + "<image xlink:href='DATA:image/png;base64," + png + "'/></svg>", false},
        {"an embedded drawing", svg + "<image xlink:href='data:image/svg+xml;base64,PHN2Zy8+'/></svg>",
         false},
        {"a gradient of another file", svg + "<linearGradient href='other.svg#g'/></svg>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> out = win16::SelfContainedDrawing(c.svg);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->find("href") != std::string::npos, c.kept) << *out;
    }
    // Entities are expanded into what they stand for, and the document type goes.
    const std::optional<std::string> expanded = win16::SelfContainedDrawing(
        "<!DOCTYPE svg [<!ENTITY file '/etc/passwd'>]><svg xmlns:xlink='http://www.w3.org/1999/xlink'><image "
        "xlink:href='&file;'/><g id='&file;'/></svg>");
    ASSERT_TRUE(expanded);
    EXPECT_EQ(expanded->find("href"), std::string::npos) << *expanded;
    EXPECT_EQ(expanded->find("DOCTYPE"), std::string::npos) << *expanded;
    EXPECT_NE(expanded->find("id=\"/etc/passwd\""), std::string::npos) << *expanded;
    EXPECT_FALSE(win16::SelfContainedDrawing(svg + "<g></svg>"));
}

// ExtractIcon without an event loop waits for the decoder; a failure says once which file it was.
TEST_F(DrawingSandbox, ADrawingThatGivesNoIconIsNamedOnceOnStandardError) {
    const std::string drawing = Write("broken drawing.svg", "<svg><g>");
    const std::string entry = Write("entry.desktop", "[Desktop Entry]\nIcon=" + drawing + "\n");
    const std::string journal = Path("journal");
    const int saved = dup(STDERR_FILENO);
    const int file = open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    const win16::HICON first = win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
    const win16::HICON again = win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_EQ(first, win16::HICON{});
    EXPECT_EQ(again, win16::HICON{});
    const std::string said = testing_support::ReadBytes(journal);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no icon from " + drawing + ": "), std::string::npos) << said;
}

} // namespace
