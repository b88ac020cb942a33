// The real bar with launchers whose icons are drawings made to hurt their reader: one that names
// itself, one that names a FIFO, one that holds a compressed drawing inflating far past the limits,
// one of thousands of font families. The bar starts where it belongs, draws its buttons (each
// drawing shows itself as far as it can be drawn), opens its menu and names the drawing that gave
// no icon in its journal.
#include "desktop_fixture.h"
#include "hostile_drawings.h"
#include "hostile_images.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace desktop_testing {
namespace {

using HostileIcons = DesktopTest;

// Whether the bar's button of `slot` shows the green quarter of a hostile drawing.
bool showsGreen(const QImage& bar, int slot) {
    for (int y = 0; y < 36; ++y)
        for (int x = 37 * slot; x < 37 * slot + 37; ++x)
            if (bar.pixel(x, y) == 0xFF00FF00) return true;
    return false;
}

TEST_F(HostileIcons, TheBarStartsDrawsItsButtonsAndOpensItsMenu) {
    const std::filesystem::path fifo = Root() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path self = Root() / "self.svg";
    const std::filesystem::path fonts = Root() / "fonts.svg";
    testing_support::WriteBytes(self, hostile_drawings::Naming("self.svg"));
    testing_support::WriteBytes(Root() / "fifo.svg", hostile_drawings::Naming(fifo.string()));
    testing_support::WriteBytes(Root() / "nested.svg",
                                hostile_drawings::NestedCompressed(std::size_t{64} << 20));
    testing_support::WriteBytes(fonts, hostile_drawings::FontFamilies(19'000));
    std::string settings;
    int slot = 1;
    for (const char* name : {"self", "fifo", "nested", "fonts"}) {
        const std::filesystem::path entry = Root() / (std::string(name) + ".desktop");
        testing_support::WriteBytes(entry, "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                               (Root() / (std::string(name) + ".svg")).string() + "\n");
        settings += "[RUN" + std::to_string(slot++) + "]\nTitle=" + name + "\nFile=" + entry.string() + "\n";
    }
    testing_support::WriteBytes(bar_->SettingsFile(), settings);
    ASSERT_NO_FATAL_FAILURE(StartBar());

    const std::filesystem::path shot = Root() / "bar.png";
    std::array<bool, 4> green{};
    testing_support::WaitFor([&] { // once the drawings have arrived
        session_->Run({"import", "-window", "root", "-crop", "185x36+0+0", shot.string()});
        const QImage bar(QString::fromStdString(shot.string()));
        if (bar.isNull()) return false;
        for (int n = 1; n <= 3; ++n)
            green[n - 1] = showsGreen(bar, n);
        return green[0] && green[1] && green[2];
    });
    EXPECT_TRUE(green[0]) << "the drawing that names itself: see " << shot;
    EXPECT_TRUE(green[1]) << "the drawing that names a FIFO: see " << shot;
    EXPECT_TRUE(green[2]) << "the drawing with a compressed one inside: see " << shot;

    const WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    session_->Keys({"Escape"});
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return bar_->Said().find("no icon from " + fonts.string()) != std::string::npos;
    })) << bar_->Said();
    EXPECT_EQ(bar_->Said().find("no icon from " + self.string()), std::string::npos) << bar_->Said();
}

// Raster icons that would hold their reader for a minute: a PNG whose image data inflates to 15 GiB
// and a JPEG of 1.3 million scans named .png. The bar opens its menu while they are decoded apart,
// and each has its verdict in the journal, once.
TEST_F(HostileIcons, RasterBombsLeaveTheBarAnsweringAndAreNamedOnce) {
    const std::filesystem::path png = Root() / "bomb.png";
    const std::filesystem::path jpeg = Root() / "scans.png";
    testing_support::WriteBytes(png, hostile_images::InflatingPng(15 * 1024, 1024));
    testing_support::WriteBytes(jpeg, hostile_images::ManyScanJpeg(1'300'000));
    std::string settings;
    int slot = 1;
    for (const std::filesystem::path& icon : {png, jpeg}) {
        const std::filesystem::path entry = Root() / (icon.stem().string() + ".desktop");
        testing_support::WriteBytes(
            entry, "[Desktop Entry]\nType=Application\nExec=true\nIcon=" + icon.string() + "\n");
        settings += "[RUN" + std::to_string(slot++) + "]\nTitle=bomb\nFile=" + entry.string() + "\n";
    }
    testing_support::WriteBytes(bar_->SettingsFile(), settings);
    ASSERT_NO_FATAL_FAILURE(StartBar());

    const WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    session_->Keys({"Escape"});
    const std::string outOfTime = ": the image took its decoder more than a second of processor time";
    // Each costs its decoder a second of processor time, however long a busy machine takes to give it.
    EXPECT_TRUE(bar_->WaitForWithin(
        [&] {
            const std::string said = bar_->Said();
            return said.find("no icon from " + png.string() + outOfTime) != std::string::npos &&
                   said.find("no icon from " + jpeg.string() + outOfTime) != std::string::npos;
        },
        std::chrono::seconds(10)))
        << bar_->Said();
    const std::string said = bar_->Said();
    EXPECT_EQ(said.find("no icon from " + png.string(), said.find(png.string()) + 1), std::string::npos)
        << said;
}

} // namespace
} // namespace desktop_testing
