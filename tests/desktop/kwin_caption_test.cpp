// The title-bar command under kwin (kwin_x11, KDE's window manager): the bar that starts with its
// caption above the screen, frameless, gets kwin's frame and caption whenever the command brings the
// caption into view, and loses them when it pushes the caption out again, on every toggle. (Qt marks
// a frameless window with KDE's override type, and kwin keeps a window mapped with it frameless for
// good.)
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace desktop_testing {
namespace {

// Whether kwin has a window decoration to draw frames with: without one it frames no window at all.
bool KwinCanDrawFrames() {
    std::error_code error;
    for (const auto& library : std::filesystem::directory_iterator("/usr/lib", error))
        if (std::filesystem::exists(library.path() / "qt5/plugins/org.kde.kdecoration2/breezedecoration.so",
                                    error))
            return true;
    return false;
}

// The frame's left, right, top and bottom as kwin says; all zero without a frame.
struct Extents {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool none() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    bool unsaid() const { return left == -1 && right == -1 && top == -1 && bottom == -1; }
};

class KwinCaption : public DesktopTest {
protected:
    void SetUp() override {
        if (!qt_testing::FindProgram("kwin_x11"))
            GTEST_SKIP() << "kwin_x11 is not installed (Debian's kwin-x11)";
        if (!KwinCanDrawFrames())
            GTEST_SKIP()
                << "kwin_x11 has no window decoration here (Debian's kwin-style-breeze): it frames no window";
        // It replaces the session's own window manager: once is enough, in the openbox session.
        if (qt_testing::WindowManagerOfEnvironment() != qt_testing::WindowManager::Openbox)
            GTEST_SKIP() << "runs in the openbox session only, which kwin takes over";
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(Root() / "kwin" / "runtime");
        std::filesystem::permissions(Root() / "kwin" / "runtime", std::filesystem::perms::owner_all);
        // Its own home, and no compositing, which a virtual server without a GPU has no use for.
        kwin_ = std::make_unique<qt_testing::ChildProcess>(
            std::vector<std::string>{*qt_testing::FindProgram("kwin_x11"), "--replace"},
            session_->Environment({"HOME=" + (Root() / "kwin").string(),
                                   "XDG_CONFIG_HOME=" + (Root() / "kwin" / "config").string(),
                                   "XDG_RUNTIME_DIR=" + (Root() / "kwin" / "runtime").string(),
                                   "KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb"}));
        // kwin names itself on the window that _NET_SUPPORTING_WM_CHECK names once it manages the screen.
        ASSERT_TRUE(testing_support::WaitFor([&] {
            const std::string check = session_->Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out;
            const std::size_t id = check.find("# ");
            return id != std::string::npos &&
                   session_->Run({"xprop", "-id", check.substr(id + 2), "_NET_WM_NAME"})
                           .out.find("\"KWin\"") != std::string::npos;
        })) << "kwin_x11 did not take the screen over";
    }

    Extents FrameExtents() const {
        Extents e;
        const std::string said = session_->Property(barWindow_, "_NET_FRAME_EXTENTS");
        const std::size_t equals = said.find('=');
        if (equals != std::string::npos)
            std::sscanf(said.c_str() + equals + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
        return e;
    }

    std::unique_ptr<qt_testing::ChildProcess> kwin_; // stops before the session's server
};

TEST_F(KwinCaption, TheTitleBarCommandShowsKwinsCaptionAndHidesItAgainOnEveryToggle) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    // At the corner without a frame. The bar maps frameless there, and kwin names no extents for a
    // window that it never framed (it says 0, 0, 0, 0 only once a frame has gone).
    WindowGeometry first;
    EXPECT_TRUE(testing_support::WaitFor([&] {
        const Extents e = FrameExtents();
        first = session_->Geometry(barWindow_);
        return (e.none() || e.unsaid()) && BarProgram::IsAt(first, 0, 0);
    })) << session_->Property(barWindow_, "_NET_FRAME_EXTENTS")
        << first.report;
    EXPECT_EQ(session_->Property(barWindow_, "_NET_WM_WINDOW_TYPE").find("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
              std::string::npos)
        << session_->Property(barWindow_, "_NET_WM_WINDOW_TYPE");

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "toggle round " << round);
        // Into view: a caption, at the top of the screen, to drag the bar by.
        FromMenu(MenuItem::TitleBar);
        Extents framed;
        WindowGeometry at;
        EXPECT_TRUE(testing_support::WaitFor([&] {
            framed = FrameExtents();
            at = session_->Geometry(barWindow_);
            return framed.top > 0 && at.y == framed.top;
        })) << session_->Property(barWindow_, "_NET_FRAME_EXTENTS")
            << at.report;

        // Out of view again: no frame, the buttons in the screen's corner.
        FromMenu(MenuItem::TitleBar);
        EXPECT_TRUE(testing_support::WaitFor([&] {
            at = session_->Geometry(barWindow_);
            return FrameExtents().none() && BarProgram::IsAt(at, 0, 0);
        })) << session_->Property(barWindow_, "_NET_FRAME_EXTENTS")
            << at.report;
    }
}

} // namespace
} // namespace desktop_testing
