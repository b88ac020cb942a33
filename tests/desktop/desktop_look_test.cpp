// The real bar's faces take the desktop's colours: KDE's colour groups (a BreezeDark kdeglobals),
// the theme an XSETTINGS manager announces (xsettingsd, as on many desktops), the freedesktop
// portal's colour preference (a portal of the test's own on the session's bus), and the Windows
// greys where nothing names any; a change of either while the bar runs re-colours it at once.
#include "desktop_fixture.h"

#include <QColor>
#include <QImage>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace desktop_testing {
namespace {

namespace fs = std::filesystem;

class DesktopLook : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!qt_testing::FindProgram("xsettingsd")) GTEST_SKIP() << "xsettingsd is not installed";
    }

    // The face of launcher button 2 (unassigned: its number in the middle), left of the number.
    QColor Face() const {
        const fs::path shot = Root() / "bar.png";
        session_->Run({"import", "-window", "root", "-crop", "185x36+0+0", shot.string()});
        return QImage(QString::fromStdString(shot.string())).pixelColor(74 + 8, 18);
    }
    // Whether the face shows `colour`, as the style shades a face of that colour (a little lighter).
    static bool Shows(QColor face, QColor colour) {
        return std::abs(face.red() - colour.red()) <= 24 && std::abs(face.green() - colour.green()) <= 24 &&
               std::abs(face.blue() - colour.blue()) <= 24;
    }
    bool FaceComesTo(QColor colour, std::chrono::milliseconds within = std::chrono::seconds(10)) const {
        return testing_support::WaitFor([&] { return Shows(Face(), colour); }, within);
    }
    std::string Seen() const { return Face().name().toStdString(); }

    // Announces `settings` (xsettingsd's lines) until Quiet; a second call changes the announcement.
    void Announce(const std::string& settings) {
        const fs::path config = Root() / "xsettingsd.conf";
        testing_support::WriteBytes(config, settings);
        if (daemon_) return daemon_->Signal(SIGHUP); // xsettingsd reads its file again
        daemon_ = std::make_unique<qt_testing::ChildProcess>(
            std::vector<std::string>{*qt_testing::FindProgram("xsettingsd"), "-c", config.string()},
            session_->Environment());
        EXPECT_TRUE(testing_support::WaitFor([&] { return SelectionOwned(); })) << "xsettingsd did not start";
    }
    void Quiet() { daemon_.reset(); }

    // Runs a portal whose color-scheme is `value` (0 none, 1 dark, 2 light) until StopPortal; a
    // call while it runs changes the value and has the portal signal it.
    void Portal(int value, bool withReadOne = true) {
        const fs::path valueFile = Root() / "color-scheme";
        testing_support::WriteBytes(valueFile, std::to_string(value) + "\n");
        if (portal_) return portal_->Signal(SIGHUP);
        const fs::path ready = Root() / "portal-ready";
        fs::remove(ready);
        std::vector<std::string> argv{"/usr/bin/python3", ZARVO_FAKE_PORTAL, valueFile.string(),
                                      ready.string()};
        if (!withReadOne) argv.push_back("--without-read-one");
        portal_ = std::make_unique<qt_testing::ChildProcess>(argv, session_->Environment());
        EXPECT_TRUE(testing_support::WaitFor([&] { return fs::exists(ready); }))
            << "the portal did not start";
    }
    void StopPortal() { portal_.reset(); }

    std::unique_ptr<qt_testing::ChildProcess> portal_;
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

    std::unique_ptr<qt_testing::ChildProcess> daemon_;
};

const QColor windowsGrey(0xC0, 0xC0, 0xC0);
const QColor breezeDarkButton(49, 54, 59);
const QColor darkGrey(0x35, 0x35, 0x35);

TEST_F(DesktopLook, KdesColourGroupsGiveTheFacesAndTheGreysComeBackWithoutThem) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    EXPECT_TRUE(FaceComesTo(windowsGrey)) << "nothing named: the Windows greys; " << Seen();

    const fs::path scheme = "/usr/share/color-schemes/BreezeDark.colors";
    ASSERT_TRUE(fs::exists(scheme)) << "kwin-style-breeze gives the BreezeDark scheme";
    fs::copy_file(scheme, bar_->ConfigFolder() / "kdeglobals");
    // KDE writes its settings by renaming a new file over the old: seen while the bar runs.
    EXPECT_TRUE(FaceComesTo(breezeDarkButton)) << "BreezeDark, written while the bar runs; " << Seen();
    ASSERT_NO_FATAL_FAILURE(StartBarNear(0, 0));
    EXPECT_TRUE(FaceComesTo(breezeDarkButton)) << "BreezeDark at the start; " << Seen();

    fs::remove(bar_->ConfigFolder() / "kdeglobals");
    EXPECT_TRUE(FaceComesTo(windowsGrey)) << "the file gone: the greys again; " << Seen();
}

TEST_F(DesktopLook, TheAnnouncedThemeGivesTheFacesAndAChangeRecoloursTheRunningBar) {
    Announce("Net/ThemeName \"Adwaita-dark\"\n");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(StartBar());
    EXPECT_TRUE(FaceComesTo(darkGrey)) << "a dark theme announced at the start; " << Seen();

    Announce("Net/ThemeName \"Adwaita\"\n");
    EXPECT_TRUE(FaceComesTo(windowsGrey)) << "a light theme: the greys; " << Seen();
    Announce("Net/ThemeName \"Adwaita\"\nGtk/ApplicationPreferDarkTheme 1\n");
    EXPECT_TRUE(FaceComesTo(darkGrey)) << "dark preferred; " << Seen();
    // The manager ends: nothing is announced any more.
    Quiet();
    EXPECT_TRUE(FaceComesTo(windowsGrey)) << "no manager: the greys; " << Seen();
    // A new manager takes over.
    Announce("Net/ThemeName \"Adwaita-dark\"\n");
    EXPECT_TRUE(FaceComesTo(darkGrey)) << "a new manager; " << Seen();
}

// GNOME keeps the light theme's name and says dark through the portal: the portal's word decides.
TEST_F(DesktopLook, ThePortalsPreferenceGivesTheFacesAndItsSignalRecoloursTheRunningBar) {
    Announce("Net/ThemeName \"Adwaita\"\n");
    for (const bool withReadOne : {true, false}) {
        SCOPED_TRACE(withReadOne ? "a portal with ReadOne" : "a portal with only the older Read");
        Portal(1, withReadOne);
        ASSERT_NO_FATAL_FAILURE(StartBarNear(0, 0));
        EXPECT_TRUE(FaceComesTo(darkGrey)) << "dark preferred at the start; " << Seen();
        // Another client of the bus saying the same is not the portal.
        ASSERT_TRUE(qt_testing::FindProgram("gdbus")) << "gdbus is not installed (bash .ci/install)";
        const qt_testing::Output emitted =
            session_->Run({"gdbus", "emit", "--session", "--object-path", "/org/freedesktop/portal/desktop",
                           "--signal", "org.freedesktop.portal.Settings.SettingChanged",
                           "org.freedesktop.appearance", "color-scheme", "<uint32 2>"});
        ASSERT_EQ(emitted.exitCode, 0) << emitted.err;
        EXPECT_FALSE(FaceComesTo(windowsGrey, std::chrono::seconds(1))) << "a signal not from the portal";
        Portal(2);
        EXPECT_TRUE(FaceComesTo(windowsGrey)) << "light preferred; " << Seen();
        Portal(1);
        EXPECT_TRUE(FaceComesTo(darkGrey)) << "dark preferred again; " << Seen();
        Portal(0);
        EXPECT_TRUE(FaceComesTo(windowsGrey)) << "no preference: the light theme's name; " << Seen();
        Portal(1);
        EXPECT_TRUE(FaceComesTo(darkGrey)) << Seen();
        // The portal ends, and a new one starts while the bar runs.
        StopPortal();
        EXPECT_TRUE(FaceComesTo(windowsGrey)) << "no portal: the light theme's name; " << Seen();
        Portal(1, withReadOne);
        EXPECT_TRUE(FaceComesTo(darkGrey)) << "a portal that starts later; " << Seen();
        StopPortal();
    }
}

} // namespace
} // namespace desktop_testing
