// The real desktop executable on a real X server with a real window manager (Xvfb and openbox,
// started on a display of their own): the bar comes up with its client area in the screen corner,
// stays on top, looks as the offscreen tests say it does, and Alt+F4 ends it.
#include "bar_program.h"
#include "child_process.h"
#include "file_helpers.h"
#include "qt_fixture.h"
#include "x_session.h"

#include "buttons.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::FindProgram;
using qt_testing::XSession;

namespace {

const char* const tools[] = {"Xvfb", "dbus-daemon", "openbox", "xdotool", "xwininfo", "xprop", "import"};

using DesktopSession = qt_testing::QtProgramTest;

TEST_F(DesktopSession, TheBarComesUpInTheScreenCornerOnTopAndAltF4EndsIt) {
    for (const char* tool : tools)
        if (!FindProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::filesystem::path built = qt_testing::ZarvowinExecutable();
    ASSERT_TRUE(std::filesystem::exists(built)) << built;

    testing_support::TempDir folder;
    qt_testing::BarProgram bar(folder.path());
    XSession session({}, qt_testing::WindowManager::Openbox);
    ASSERT_TRUE(session.Ready()) << session.Problem();
    ASSERT_TRUE(bar.Start(session));
    const std::string window = bar.Window(session);
    ASSERT_FALSE(window.empty()) << "the bar's window did not come up";

    // After its first activation the bar moves to its default corner: client area at (0, 0).
    const qt_testing::WindowGeometry at = bar.WaitInCorner(session, window);
    EXPECT_TRUE(qt_testing::BarProgram::InCorner(at)) << at.report;
    EXPECT_NE(session.Run({"xprop", "-id", window, "_NET_WM_STATE"}).out.find("_NET_WM_STATE_ABOVE"),
              std::string::npos);

    // One look at the screen.
    const std::filesystem::path shot = folder / "screen.png";
    ASSERT_EQ(session.Run({"import", "-window", "root", shot.string()}).exitCode, 0);
    const QImage screen(QString::fromStdString(shot.string()));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.pixelColor(0, 0),
              QColor(0xC0, 0xC0, 0xC0));                      // the bar's own face (the greys), in the corner
    EXPECT_EQ(screen.pixelColor(186, 10), QColor(Qt::black)); // the bare screen right of it
    EXPECT_EQ(screen.pixelColor(10, 40), QColor(Qt::black));  // and below it
    // The settings button's face below its glyph is the face of a plain button, as drawn offscreen.
    TForm* form = Create<TForm>(Application);
    form->SetClientSize(100, 100);
    auto* plain = Create<TBitBtn>(form);
    plain->SetParent(form);
    plain->SetBounds(0, 0, 37, 37);
    form->Show();
    const QImage face = widget(*plain)->grab().toImage();
    EXPECT_EQ(screen.pixelColor(18, 35), face.pixelColor(18, 35));
    EXPECT_EQ(screen.pixelColor(55, 35), face.pixelColor(18, 35));
    // The glyph, the program's icon, covers much of the button.
    int glyph = 0;
    for (int y = 2; y < 34; ++y)
        for (int x = 2; x < 34; ++x)
            glyph += screen.pixel(x, y) != face.pixel(x, y);
    EXPECT_GT(glyph, 300);

    // Alt+F4 asks the bar to close, which ends the program.
    session.Run({"xdotool", "windowactivate", "--sync", window, "key", "alt+F4"});
    EXPECT_EQ(bar.Wait(std::chrono::seconds(5)), 0) << bar.Said();
    EXPECT_FALSE(std::filesystem::exists(bar.SettingsFile())); // nothing was written
}

} // namespace
