// The real bar on a screen of two device pixels per pixel, set by the desktop's resolution (Xft.dpi
// 192) or by Qt's scale factor: every window is drawn at twice its size, the glyphs as sharp square
// blocks, and clicks, drops and stored places keep the bar's own pixels.
#include "drop_fixture.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace desktop_testing {
namespace {

struct Resolution {
    const char* name;
    int dpi;
    const char* environment; // for the bar
};

class HighResolution : public DropTest, public testing::WithParamInterface<Resolution> {
protected:
    qt_testing::ScreenLayout Layout() const override { return {{{0, 0, 2048, 1536}}, GetParam().dpi}; }
    int Scale() const override { return 2; }
    std::vector<std::string> BarEnvironment() const override {
        if (*GetParam().environment == '\0') return {};
        return {GetParam().environment};
    }

    // Colours apart by more than the steps of the button face's shading, which shows through the
    // icon's white.
    static bool apart(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
               std::abs(qBlue(a) - qBlue(b)) > 16;
    }

    // How many 2 × 2 blocks of device pixels, counted from the region's corner, hold colours apart;
    // the fewest of the four ways to lay such blocks over the region.
    static int MixedBlocks(const QImage& screen, QRect region) {
        int fewest = region.width() * region.height();
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                int mixed = 0;
                for (int y = region.top() + dy; y + 1 <= region.bottom(); y += 2)
                    for (int x = region.left() + dx; x + 1 <= region.right(); x += 2) {
                        const QRgb c = screen.pixel(x, y);
                        mixed += apart(screen.pixel(x + 1, y), c) || apart(screen.pixel(x, y + 1), c) ||
                                 apart(screen.pixel(x + 1, y + 1), c);
                    }
                fewest = std::min(fewest, mixed);
            }
        return fewest;
    }
};

TEST_P(HighResolution, WindowsAreTwiceTheSizeAndClicksDropsAndPlacesKeepTheBarsPixels) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=Recorder\nFile1=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar()); // 370 × 72 device pixels in the corner

    // The settings button's icon, drawn from (1, 1) of a glyph centred on the button, doubled pixel
    // by pixel: its inside, the blue square and the letter, has no smoothed edges.
    const std::filesystem::path shot = Root() / "bar.png";
    int mixed = -1;
    testing_support::WaitFor([&] { // once the icon is drawn
        session_->Run({"import", "-window", "root", "-crop", "370x72+0+0", shot.string()});
        const QImage bar(QString::fromStdString(shot.string()));
        mixed = bar.isNull() ? -1 : MixedBlocks(bar, QRect(16, 16, 40, 40));
        return mixed == 0;
    });
    EXPECT_EQ(mixed, 0) << "the icon is smoothed: see " << shot;

    // The menu at (Left + 10, Top + 40) = (7, 14) of the bar's pixels.
    const WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    EXPECT_EQ(menu.x, 0) << menu.report;
    EXPECT_EQ(menu.y, 28) << menu.report;
    Choose(menu, MenuItem::Launcher1);

    const WindowGeometry entry = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(entry, std::nullopt, Helper().string());
    Click(entry, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN1", "File", Helper().string())) << SettingsText();
    ClickBarButton(1);
    ASSERT_EQ(WaitForLaunches(1).size(), 1u);

    // A drop anywhere on the bar, and a click on the dialog's first link.
    ASSERT_NO_FATAL_FAILURE(OpenFileManager({1200, 900}));
    const WindowGeometry dialog = DropOnBar();
    ASSERT_FALSE(HasFailure());
    Click(dialog, LinkButton1);
    const std::vector<testing_support::Record> launches = WaitForLaunches(2);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].args, std::vector<std::string>{File().string()});

    // The caption into view (Left -3, Top 0: the client area 26 of the bar's pixels down), a drag
    // by it, and the place stored in the bar's pixels.
    FromMenu(MenuItem::TitleBar);
    WaitForBarNear(0, 52);
    ASSERT_FALSE(HasFailure());
    session_->Drag(180, 40, 480, 240);
    WindowGeometry moved, before;
    ASSERT_TRUE(testing_support::WaitFor([&] {
        before = moved;
        moved = session_->Geometry(barWindow_);
        return moved.x > 200 && moved.x == before.x && moved.y == before.y;
    })) << moved.report;
    const WindowGeometry general = OpenGeneralSettings();
    ASSERT_FALSE(HasFailure());
    Toggle(general, PositionBox);
    Click(general, GeneralOk);
    ASSERT_TRUE(WaitForSetting("CONFIG", "LEFT", std::to_string(moved.x / 2 - 3)))
        << SettingsText() << moved.report;
    EXPECT_EQ(Setting("CONFIG", "TOP"), std::to_string(moved.y / 2 - 26)) << moved.report;

    // A place written by hand in the bar's pixels.
    testing_support::WriteBytes(bar_->SettingsFile(), "[CONFIG]\nLEFT=100\nTOP=50\n");
    ASSERT_NO_FATAL_FAILURE(RestartBarAt(206, 152));
}

const Resolution resolutions[] = {
    {"DesktopResolution", 192, ""},
    {"QtScaleFactor", 0, "QT_SCALE_FACTOR=2"},
};
INSTANTIATE_TEST_SUITE_P(TwoDevicePixelsPerPixel, HighResolution, testing::ValuesIn(resolutions),
                         [](const testing::TestParamInfo<Resolution>& info) { return info.param.name; });

} // namespace
} // namespace desktop_testing
