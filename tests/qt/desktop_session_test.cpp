// The real desktop executable on a real X server with a real window manager (Xvfb and openbox,
// started on a display of their own): the bar comes up with its client area in the screen corner,
// stays on top, looks as the offscreen tests say it does, and Alt+F4 ends it.
#include "child_process.h"
#include "file_helpers.h"
#include "qt_fixture.h"

#include "buttons.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sstream>

using namespace vcl;
using qt_testing::ChildProcess;
using qt_testing::FindProgram;
using qt_testing::Output;
using qt_testing::RunProgram;

namespace {

const char* const tools[] = {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"};

// An X server and a window manager of the test's own, stopped with the object.
class XSession {
public:
    XSession() {
        qt_testing::Pipe displayNumber;
        // -displayfd: the server picks a free display and writes its number, so none is guessed.
        xserver_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{*FindProgram("Xvfb"), "-displayfd", "3", "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp", "-br"},
            std::vector<std::string>{}, -1, -1, displayNumber.write.get());
        displayNumber.write.reset();
        const std::string number = qt_testing::ReadAll(displayNumber.read.get(), std::chrono::seconds(10));
        if (number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos) return;
        display_ = ":" + number.substr(0, number.find('\n'));
        windowManager_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{*FindProgram("openbox")}, Environment());
        ready_ = testing_support::WaitFor([this] {
            return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                   std::string::npos;
        });
    }

    bool Ready() const { return ready_; }
    std::vector<std::string> Environment(std::vector<std::string> more = {}) const {
        more.push_back("DISPLAY=" + display_);
        more.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
        // A sanitizer build's programs keep the test's sanitizer settings (suppressions and the like).
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) more.push_back(std::string(name) + "=" + value);
        return more;
    }
    Output Run(std::vector<std::string> argv,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        argv.front() = FindProgram(argv.front()).value_or(argv.front());
        return RunProgram(argv, Environment(), timeout);
    }

private:
    std::string display_;
    bool ready_ = false;
    std::unique_ptr<ChildProcess> xserver_; // declared first, so it stops last
    std::unique_ptr<ChildProcess> windowManager_;
};

// "Absolute upper-left X:  0" and the like, from xwininfo's report.
int field(const std::string& report, const std::string& name) {
    const std::size_t at = report.find(name);
    return at == std::string::npos ? -99999 : std::atoi(report.c_str() + at + name.size());
}

using DesktopSession = qt_testing::QtProgramTest;

TEST_F(DesktopSession, TheBarComesUpInTheScreenCornerOnTopAndAltF4EndsIt) {
    for (const char* tool : tools)
        if (!FindProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::filesystem::path built = qt_testing::ZarvowinExecutable();
    ASSERT_TRUE(std::filesystem::exists(built)) << built;

    // A copy of the program in a folder of its own, so that its settings file lands there.
    testing_support::TempDir folder;
    const std::filesystem::path program = folder / "zarvowin";
    std::filesystem::copy_file(built, program);
    for (const char* sub : {"home", "config", "runtime"})
        std::filesystem::create_directory(folder / sub);
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);

    XSession session;
    ASSERT_TRUE(session.Ready()) << "Xvfb or openbox did not come up";
    // What the program says goes to a file, to show when the test fails.
    const std::filesystem::path said = folder / "stderr.txt";
    const qt_testing::Fd errors(open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ChildProcess bar({program.string()},
                     session.Environment({"HOME=" + (folder / "home").string(),
                                          "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                          "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                                          "QT_QPA_PLATFORM=xcb", "ZARVO_CODEPAGE=65001"}),
                     -1, errors.get());
    ASSERT_TRUE(bar.Started());

    const Output search = session.Run({"xdotool", "search", "--sync", "--name", "^Zarvo for Win$"});
    const std::string window = search.out.substr(0, search.out.find('\n'));
    ASSERT_FALSE(window.empty()) << "the bar's window did not come up";

    // After its first activation the bar moves to its default corner: client area at (0, 0).
    std::string report;
    const bool inCorner = testing_support::WaitFor([&] {
        report = session.Run({"xwininfo", "-id", window}).out;
        return field(report, "Absolute upper-left X:") == 0 && field(report, "Absolute upper-left Y:") == 0 &&
               field(report, "Width:") == 185 && field(report, "Height:") == 36;
    });
    EXPECT_TRUE(inCorner) << report;
    EXPECT_NE(session.Run({"xprop", "-id", window, "_NET_WM_STATE"}).out.find("_NET_WM_STATE_ABOVE"),
              std::string::npos);

    // One look at the screen.
    const std::filesystem::path shot = folder / "screen.png";
    ASSERT_EQ(session.Run({"import", "-window", "root", shot.string()}).exitCode, 0);
    const QImage screen(QString::fromStdString(shot.string()));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.pixelColor(0, 0), QColor::fromRgba(clBtnFace)); // the bar's own face, in the corner
    EXPECT_EQ(screen.pixelColor(186, 10), QColor(Qt::black));        // the bare screen right of it
    EXPECT_EQ(screen.pixelColor(10, 40), QColor(Qt::black));         // and below it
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
    EXPECT_EQ(bar.Wait(std::chrono::seconds(5)), 0) << testing_support::ReadBytes(said);
    EXPECT_FALSE(std::filesystem::exists(folder / "zarvowin.ini")); // nothing was written
}

} // namespace
