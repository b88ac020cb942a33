// The settings on a file system that answers each operation after 300 ms (a FUSE mount, as a slow
// network one), reached through a link beside the program: the first read at start waits for it,
// and nothing on the bar's thread after that. An OK of the general dialog is answered as on a fast
// disk: the bar opens its menu again while that OK's commit is still on its way to the disk.
#include "child_process.h"
#include "desktop_fixture.h"
#include "hostile_images.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <sys/statfs.h>

namespace desktop_testing {
namespace {

constexpr long kFuse = 0x65735546;

class SlowFileSystem : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure()) return;
        back_ = Root() / "slow-back";
        mount_ = Root() / "slow-mount";
        std::filesystem::create_directories(back_);
        std::filesystem::create_directories(mount_);
        testing_support::WriteBytes(back_ / "zarvowin.ini", "[CONFIG]\nEDITER=vi\n");
        server_ = std::make_unique<qt_testing::ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZARVO_SLOW_FS, back_.string(), mount_.string(),
                                     Pause()},
            std::vector<std::string>{"PATH=/usr/bin:/bin"});
        ASSERT_TRUE(testing_support::WaitFor([&] {
            struct statfs info {};
            return ::statfs(mount_.c_str(), &info) == 0 && info.f_type == kFuse;
        })) << "no FUSE mount (fuse3, python3-fusepy, /dev/fuse)";
        std::filesystem::create_symlink(mount_ / "zarvowin.ini", bar_->SettingsFile());
    }
    void TearDown() override {
        DesktopTest::TearDown();
        if (mount_.empty()) return;
        (void)!std::system(("fusermount -u -z " + mount_.string() + " 2>/dev/null").c_str());
        server_.reset();
    }
    std::string OnDisk() const { return testing_support::ReadBytes(back_ / "zarvowin.ini"); }
    // Seconds that each operation of the mount takes.
    virtual std::string Pause() const { return "0.3"; }

    std::filesystem::path back_;
    std::filesystem::path mount_;
    std::unique_ptr<qt_testing::ChildProcess> server_;
};

TEST_F(SlowFileSystem, AnOkIsAnsweredAtOnceAndTheMenuOpensWhileItsCommitIsOnItsWay) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    FromMenu(MenuItem::Settings);
    const WindowGeometry general = WaitForCentredDialog("ダイアログ", GeneralSize);
    ASSERT_FALSE(HasFailure());
    Click(general, EditorBox);
    Retype("nano");
    Click(general, GeneralOk);
    WaitHidden(general, "the general dialog after its OK");
    // The bar's thread is free: its menu opens, and a commit of a dozen operations of 300 ms each
    // (its lock, a fresh read, a temporary, a flush, the rename) has not landed by then.
    const WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    EXPECT_EQ(OnDisk().find("EDITER=nano"), std::string::npos) << OnDisk();
    session_->Keys({"Escape"});
    // It lands in its own time: each of its operations takes 300 ms.
    EXPECT_TRUE(testing_support::WaitFor([&] { return OnDisk().find("EDITER=nano") != std::string::npos; },
                                         std::chrono::seconds(60)))
        << OnDisk();
}

// A launcher whose desktop entry and icon are on a mount that takes a second for each operation:
// the bar reads them off its thread, so it starts and opens its menu as on a fast disk, shows the
// slot's number meanwhile, and the icon when it has been read.
class SlowLauncherFiles : public SlowFileSystem {
protected:
    std::string Pause() const override { return "1"; }
    QColor Button1() const {
        const std::filesystem::path shot = Root() / "bar.png";
        session_->Run({"import", "-window", "root", "-crop", "185x36+0+0", shot.string()});
        return QImage(QString::fromStdString(shot.string())).pixelColor(37 + 18, 18);
    }
};

TEST_F(SlowLauncherFiles, TheBarAnswersWhileALaunchersFilesAreReadAndTheIconComesAfter) {
    // The settings themselves on a fast disk; the launcher's entry and its icon on the slow one.
    std::filesystem::remove(bar_->SettingsFile());
    testing_support::WriteBytes(back_ / "red.png", hostile_images::PlainPng(32, 32, 0xFF0000FF));
    testing_support::WriteBytes(back_ / "slow.desktop",
                                "[Desktop Entry]\nType=Application\nName=Slow\nExec=true\nIcon=" +
                                    (mount_ / "red.png").string() + "\n");
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[RUN1]\nTitle=slow\nFile=" + (mount_ / "slow.desktop").string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    // The entry and the image take several seconds of operations: not read yet.
    EXPECT_NE(Button1(), QColor(Qt::red)) << "the icon came before the menu";
    session_->Keys({"Escape"});
    EXPECT_TRUE(
        testing_support::WaitFor([&] { return Button1() == QColor(Qt::red); }, std::chrono::seconds(60)))
        << Button1().name().toStdString();
}

} // namespace
} // namespace desktop_testing
