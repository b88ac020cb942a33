// The desktop's launch feedback through ShellExecute: a desktop entry that asks for it
// (StartupNotify=true) is announced and its program gets the startup id; nothing else gets one, not
// even the id that the caller itself was started with; a start that fails after the announcement
// takes it back.
#include "shell/launch_feedback.h"
#include "shell_test_support.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using shell_test::Record;
using shell_test::TempFolder;

namespace {

// Hooks that record what the shell tells the desktop.
class RecordedFeedback {
public:
    RecordedFeedback() {
        win16::SetLaunchFeedbackHooks(
            {[this](const win16::LaunchAnnouncement& launch) -> std::optional<std::string> {
                 announced.push_back(launch);
                 return "test-id-" + std::to_string(announced.size()) + "_TIME42";
             },
             [this](const std::string& id) { cancelled.push_back(id); }});
    }
    ~RecordedFeedback() { win16::SetLaunchFeedbackHooks({}); }
    RecordedFeedback(const RecordedFeedback&) = delete;
    RecordedFeedback& operator=(const RecordedFeedback&) = delete;

    std::vector<win16::LaunchAnnouncement> announced;
    std::vector<std::string> cancelled;
};

class LaunchFeedback : public testing::Test {
protected:
    LaunchFeedback() {
        environment.Set("ZARVO_RECORD", record);
        // The caller's own id, as a desktop started it with: for the caller's window alone.
        environment.Set("DESKTOP_STARTUP_ID", "callers-own_TIME1");
        shell_test::CopyHelper(program);
    }
    std::string entry(const std::string& keys) const {
        const std::string path = folder / "app.desktop";
        shell_test::WriteFile(path, "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + program +
                                        "\" %f\n" + keys);
        return path;
    }
    unsigned run(const std::string& file) const {
        return static_cast<unsigned>(
            win16::ShellExecute(win16::HWND{}, nullptr, file.c_str(), "", "", win16::SW_SHOW));
    }
    Record started() const { return shell_test::WaitForRecord(record).value_or(Record{}); }

    TempFolder folder;
    shell_test::ScopedEnvironment environment;
    const std::string record = folder / "record";
    const std::string program = folder / "record-args";
    RecordedFeedback feedback;
};

TEST_F(LaunchFeedback, AnEntryThatAsksIsAnnouncedAndItsProgramGetsTheId) {
    const std::string path =
        entry("StartupNotify=true\nIcon=accessories-text-editor\nStartupWMClass=Recorder-Window\n");
    ASSERT_GT(run(path), 32u);
    EXPECT_EQ(started().startupId, "test-id-1_TIME42");
    ASSERT_EQ(feedback.announced.size(), 1u);
    const win16::LaunchAnnouncement& launch = feedback.announced.front();
    EXPECT_EQ(launch.name, "Recorder");
    EXPECT_EQ(launch.binary, "record-args");
    EXPECT_EQ(launch.icon, "accessories-text-editor");
    EXPECT_EQ(launch.entryFile, path);
    EXPECT_EQ(launch.wmClass, "Recorder-Window");
    EXPECT_TRUE(feedback.cancelled.empty());
}

TEST_F(LaunchFeedback, NothingElseIsAnnouncedOrGetsAnId) {
    const std::string cases[] = {entry("StartupNotify=false\n"), entry(""), entry("StartupNotify=yes\n"),
                                 program};
    for (const std::string& file : cases) {
        SCOPED_TRACE(shell_test::ReadFile(file).substr(0, 200));
        std::remove(record.c_str());
        ASSERT_GT(run(file), 32u);
        const Record r = started();
        EXPECT_EQ(r.args.size(), 0u);
        EXPECT_EQ(r.startupId, std::nullopt) << "the caller's own id went on";
    }
    EXPECT_TRUE(feedback.announced.empty());
}

TEST_F(LaunchFeedback, AStartThatFailsAfterTheAnnouncementTakesItBack) {
    // Found and a program file when looked at, but the exec fails: its interpreter is missing.
    shell_test::WriteFile(program, "#!/zarvo-no-such-interpreter\n", 0755);
    ASSERT_LE(run(entry("StartupNotify=true\n")), 32u);
    ASSERT_EQ(feedback.announced.size(), 1u);
    EXPECT_EQ(feedback.cancelled, std::vector<std::string>{"test-id-1_TIME42"});
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
    // Refused before it was announced: nothing to take back.
    ASSERT_LE(run(entry("StartupNotify=true\nTryExec=/zarvo-no-such-program\n")), 32u);
    EXPECT_EQ(feedback.announced.size(), 1u);
}

TEST_F(LaunchFeedback, WithoutADesktopTheProgramStartsWithoutAnId) {
    win16::SetLaunchFeedbackHooks({});
    ASSERT_GT(run(entry("StartupNotify=true\n")), 32u);
    EXPECT_EQ(started().startupId, std::nullopt);
}

} // namespace
