// The real bar takes program icons from the icon theme that the desktop announces over XSETTINGS
// (here xsettingsd, as on many desktops), before hicolor; ZARVO_ICON_THEME still overrides it.
#include "desktop_fixture.h"

#include <QColor>
#include <QImage>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

namespace fs = std::filesystem;

class DesktopIconTheme : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!qt_testing::FindProgram("xsettingsd")) GTEST_SKIP() << "xsettingsd is not installed";
        // The same icon in two themes of the user's data folder: red in the announced theme, blue
        // in hicolor, where it is looked for when no theme has it.
        const fs::path icons = Root() / "bar" / "home" / ".local" / "share" / "icons";
        Theme(icons / "Announced", Qt::red);
        Theme(icons / "hicolor", Qt::blue);
        const fs::path entry = Root() / "recorder.desktop";
        testing_support::WriteBytes(entry,
                                    "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=zarvo-test-icon\n"
                                    "Exec=" +
                                        Helper().string() + "\n");
        testing_support::WriteBytes(bar_->SettingsFile(), "[RUN1]\nFile=" + entry.string() + "\n");
    }
    std::vector<std::string> BarEnvironment() const override { return environment_; }

    static void Theme(const fs::path& folder, QColor color) {
        fs::create_directories(folder / "32x32" / "apps");
        testing_support::WriteBytes(folder / "index.theme", "[Icon Theme]\nName=T\nDirectories=32x32/apps\n"
                                                            "[32x32/apps]\nSize=32\nType=Fixed\n");
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(color);
        ASSERT_TRUE(
            icon.save(QString::fromStdString((folder / "32x32" / "apps" / "zarvo-test-icon.png").string())));
    }
    // Announces `theme` as the desktop's icon theme until the object goes.
    std::unique_ptr<qt_testing::ChildProcess> Announce(const std::string& theme) const {
        const fs::path config = Root() / "xsettingsd.conf";
        testing_support::WriteBytes(config, "Net/IconThemeName \"" + theme + "\"\n");
        auto daemon = std::make_unique<qt_testing::ChildProcess>(
            std::vector<std::string>{*qt_testing::FindProgram("xsettingsd"), "-c", config.string()},
            session_->Environment());
        EXPECT_TRUE(testing_support::WaitFor([&] { return SelectionOwned(); })) << "xsettingsd did not start";
        return daemon;
    }
    // Whether a settings manager owns the selection of screen 0.
    bool SelectionOwned() const {
        xcb_connection_t* x = xcb_connect(session_->Display().c_str(), nullptr);
        bool owned = false;
        if (xcb_connection_has_error(x) == 0) {
            const char name[] = "_XSETTINGS_S0";
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr);
            if (atom != nullptr) {
                xcb_get_selection_owner_reply_t* owner =
                    xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom->atom), nullptr);
                owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
                free(owner);
            }
            free(atom);
        }
        xcb_disconnect(x);
        return owned;
    }
    // The colour in the middle of launcher button 1.
    QColor Button1() const {
        const fs::path shot = Root() / "bar.png";
        session_->Run({"import", "-window", "root", "-crop", "185x36+0+0", shot.string()});
        return QImage(QString::fromStdString(shot.string())).pixelColor(37 + 18, 18);
    }
    bool Button1Is(QColor color) const {
        return testing_support::WaitFor([&] { return Button1() == color; });
    }

    std::vector<std::string> environment_;
};

TEST_F(DesktopIconTheme, ProgramIconsComeFromTheAnnouncedThemeAndTheSwitchStillOverridesIt) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    EXPECT_TRUE(Button1Is(Qt::blue)) << "without an announcement: hicolor; "
                                     << Button1().name().toStdString();

    const auto daemon = Announce("Announced");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(StartBarNear(0, 0));
    EXPECT_TRUE(Button1Is(Qt::red)) << "the announced theme: " << Button1().name().toStdString();

    environment_ = {"ZARVO_ICON_THEME=hicolor"};
    ASSERT_NO_FATAL_FAILURE(StartBarNear(0, 0));
    EXPECT_TRUE(Button1Is(Qt::blue)) << "the switch: " << Button1().name().toStdString();
}

// A new theme announced while the bar runs: the launchers' icons are looked up again at once, and
// nothing of the old icon stays under the new one.
TEST_F(DesktopIconTheme, ANewThemeAnnouncedWhileTheBarRunsGivesTheNewIconsAtOnce) {
    const auto daemon = Announce("Announced");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(StartBar());
    EXPECT_TRUE(Button1Is(Qt::red)) << "the announced theme: " << Button1().name().toStdString();

    testing_support::WriteBytes(Root() / "xsettingsd.conf", "Net/IconThemeName \"hicolor\"\n");
    daemon->Signal(SIGHUP); // xsettingsd reads its file again and announces the change
    EXPECT_TRUE(Button1Is(Qt::blue)) << "after the change: " << Button1().name().toStdString();
}

} // namespace
} // namespace desktop_testing
