// Saves on the real bar: a save that fails shows one error box naming the settings file; a title
// typed or pasted with Japanese text is cut on a whole character; and a bar started with standard output and
// error closed hands the programs it starts /dev/null there, not its display's socket.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop_testing {
namespace {

using SavesOnTheBar = DesktopTest;

const char* const errorBoxTitle = "Zarvo for Windows";

TEST_F(SavesOnTheBar, AFailedSaveShowsOneErrorBox) {
    std::filesystem::create_directory(bar_->SettingsFile()); // no file can be put there
    ASSERT_NO_FATAL_FAILURE(StartBar());
    FromMenu(MenuItem::Launcher1);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(dialog, "Recorder", Helper().string());
    Click(dialog, EntryOk);
    WaitHidden(dialog, "the dialog after OK");

    const std::string box = session_->WaitForWindow(errorBoxTitle);
    ASSERT_FALSE(box.empty()) << "no error box\n" << bar_->Said();
    session_->Keys({"Return"}); // its one button, OK
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
    // Two keys failed, one box was shown.
    EXPECT_TRUE(session_->WaitForWindow(errorBoxTitle, std::chrono::seconds(1)).empty()) << "a second box";
    EXPECT_TRUE(std::filesystem::is_empty(bar_->SettingsFile()));

    // The slot took the program all the same: its button starts it.
    ClickBarButton(1);
    EXPECT_EQ(WaitForLaunch(), "argc=0\ncwd=" + Helper().parent_path().string() + "\n");
}

TEST_F(SavesOnTheBar, ATypedJapaneseTitleIsCutOnAWholeCharacter) {
    if (!qt_testing::FindProgram("xmodmap")) GTEST_SKIP() << "xmodmap is not installed";
    ASSERT_NO_FATAL_FAILURE(StartBar());
    // あ gets a key of its own (one the server leaves free) before anything is typed: xdotool's
    // own key mapping for a character without a key is made and undone per character, faster than
    // the toolkit takes it in, and characters go missing.
    session_->Run({"xmodmap", "-e", "keycode 248 = U3042"});
    FromMenu(MenuItem::Launcher2);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    std::string title = "a";
    for (int i = 0; i < 20; ++i)
        title += "あ";
    TypeEntry(dialog, title, Helper().string());
    Click(dialog, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN2", "File", Helper().string())) << SettingsText();
    // 28 bytes: the tenth あ would not fit whole into 30.
    EXPECT_NE(SettingsText().find("Title=aあああああああああ\n"), std::string::npos) << SettingsText();

    // Read back at the next start, the title is there.
    ASSERT_NO_FATAL_FAILURE(RestartBarAt(0, 0));
    FromMenu(MenuItem::Launcher2);
    ASSERT_FALSE(WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定", EntrySize).window.empty());
    EXPECT_EQ(Setting("RUN2", "Title"), "aあああああああああ");
}

TEST_F(SavesOnTheBar, APastedJapaneseTitleIsCutOnAWholeCharacter) {
    if (!qt_testing::FindProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    ASSERT_NO_FATAL_FAILURE(StartBar());
    std::string title = "b";
    for (int i = 0; i < 20; ++i)
        title += "あ";
    // The clipboard holds the title as another program copied it; xclip stays to hand it out, with
    // its output away from the pipe that the run reads to its end.
    const std::filesystem::path copied = bar_->SettingsFile().parent_path() / "copied.txt";
    testing_support::WriteBytes(copied, title);
    session_->Run(
        {"sh", "-c", "xclip -selection clipboard -i \"$1\" >/dev/null 2>&1", "sh", copied.string()});
    FromMenu(MenuItem::Launcher3);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    Click(dialog, EntryTitle);
    session_->Keys({"ctrl+a", "BackSpace", "ctrl+v"});
    Click(dialog, EntryFile);
    Retype(Helper().string());
    Click(dialog, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN3", "File", Helper().string())) << SettingsText();
    // 28 bytes: the tenth あ would not fit whole into 30.
    EXPECT_NE(SettingsText().find("Title=bあああああああああ\n"), std::string::npos) << SettingsText();
    ASSERT_NO_FATAL_FAILURE(RestartBarAt(0, 0));
    EXPECT_EQ(Setting("RUN3", "Title"), "bあああああああああ");
}

// The bar as a session starter that closes standard output and error would start it.
class ClosedOutputBar {
public:
    explicit ClosedOutputBar(const std::vector<std::string>& environment, const std::string& program) {
        std::vector<char*> env;
        for (const std::string& e : environment)
            env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_ = fork();
        if (pid_ != 0) return;
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        if (devNull > 0) close(devNull);
        close(1);
        close(2);
        execve(argv[0], argv, env.data());
        _exit(127);
    }
    ~ClosedOutputBar() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ClosedOutputBar(const ClosedOutputBar&) = delete;
    ClosedOutputBar& operator=(const ClosedOutputBar&) = delete;
    bool Started() const { return pid_ > 0; }
    // What the bar's own descriptor `fd` is open on.
    std::string OpenOn(int fd) const {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd),
                                             error)
            .string();
    }

private:
    pid_t pid_ = -1;
};

TEST_F(SavesOnTheBar, StartedWithOutputClosedItsProgramsGetDevNull) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[RUN1]\nTitle=Recorder\nFile=" + Helper().string() + "\n");
    const ClosedOutputBar running(
        session_->Environment(bar_->UserEnvironment(
            {"QT_QPA_PLATFORM=xcb", "ZARVO_CODEPAGE=65001", "ZARVO_RECORD=" + Record().string()})),
        bar_->Program().string());
    ASSERT_TRUE(running.Started());
    barWindow_ = bar_->Window(*session_);
    ASSERT_FALSE(barWindow_.empty()) << "the bar's window did not come up";
    const WindowGeometry at = bar_->WaitInCorner(*session_, barWindow_);
    ASSERT_TRUE(BarProgram::InCorner(at)) << at.report;

    // The bar's own: its display connection took none of the three.
    EXPECT_EQ(running.OpenOn(1), "/dev/null");
    EXPECT_EQ(running.OpenOn(2), "/dev/null");

    ClickBarButton(1);
    const auto records = WaitForLaunches(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].standardOutput, "/dev/null");
    EXPECT_EQ(records[0].standardError, "/dev/null");
    EXPECT_TRUE(records[0].stdinIsDevNull);
}

} // namespace
} // namespace desktop_testing
