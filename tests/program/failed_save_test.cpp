// Saves that fail are said: after the writes of one OK (entry dialog for a launcher or a link slot,
// general dialog), one error box names the settings file and the reason, however many keys failed;
// everything else the OK does still happens. A read that fails stays silent and gives the defaults.
#include "Exec.h"
#include "kernel/profile_watch.h"
#include "program_fixture.h"
#include "settings_lock.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

namespace fs = std::filesystem;

// The reasons, as the box words them.
const std::string folderInTheWay = "同じ名前のフォルダーがあります";
const std::string notAllowed = "書き込みが許可されていません";
const std::string noFolder = "保存先のフォルダーがありません";

class FailedSave : public ProgramTest {
protected:
    TBtnRightDlg& entry() { return *state().BtnRightDlg; }
    TBtnBottomDlg& links() { return *state().BtnBottomDlg; }

    // The error box's text for a failed save of this program's settings file.
    std::string Said(const std::string& reason) const {
        return "設定ファイル「" + ini_.string() + "」に保存できませんでした：" + reason + "。";
    }

    // The three actions that write, each checked for what it does besides writing.
    struct Action {
        const char* name;
        std::function<void(FailedSave&)> act;
        std::function<void(FailedSave&)> checkTheRest;
    };
    static std::vector<Action> Actions() {
        return {
            {"entry dialog OK for a launcher slot",
             [](FailedSave& t) {
                 t.bar().k5->Click();
                 t.desktop->Type(*t.entry().Edit1, "Shell");
                 t.desktop->Type(*t.entry().Edit2, "/bin/sh");
                 t.entry().OKBtn->Click();
             },
             [](FailedSave& t) {
                 EXPECT_FALSE(t.entry().Visible());
                 EXPECT_EQ(t.bar().button1->Hint(), "Shell");
                 EXPECT_EQ(t.state().LaunchFiles[1], "/bin/sh");
                 EXPECT_EQ(t.bar().button1->Caption(), ""); // its icon
             }},
            {"entry dialog OK for a link slot",
             [](FailedSave& t) {
                 ASSERT_TRUE(t.desktop->Drop(t.bar(), {"/tmp/memo.txt"}, {60, 10}));
                 t.desktop->Click(*t.links().Button6);
                 t.desktop->Type(*t.entry().Edit1, "Viewer");
                 t.desktop->Type(*t.entry().Edit2, "/usr/bin/env");
                 t.entry().OKBtn->Click();
             },
             [](FailedSave& t) {
                 EXPECT_EQ(t.links().button2->Caption(), "Viewer");
                 EXPECT_EQ(t.state().LinkFiles[2], "/usr/bin/env");
                 EXPECT_TRUE(t.links().Visible());
             }},
            {"general dialog OK with the position (four keys)",
             [](FailedSave& t) {
                 t.bar().K1->Click();
                 TBtnRightDlg1& general = *t.state().BtnRightDlg1;
                 if (!general.CheckBox1->Checked()) t.desktop->Click(*general.CheckBox1);
                 if (general.CheckBox2->Checked()) t.desktop->Click(*general.CheckBox2);
                 t.desktop->Type(*general.Edit1, "/usr/bin/vi");
                 general.OKBtn->Click();
             },
             [](FailedSave& t) {
                 EXPECT_FALSE(t.state().BtnRightDlg1->Visible());
                 EXPECT_EQ(t.bar().FormStyle(), TFormStyle::fsNormal);
                 EXPECT_EQ(t.state().EditorPath, "/usr/bin/vi");
             }},
        };
    }

    // Runs every action and checks that each said once, with `reason`.
    void EachActionSaysOnce(const std::string& reason) {
        for (const Action& action : Actions()) {
            SCOPED_TRACE(action.name);
            desktop->messageBoxes.clear();
            action.act(*this);
            ASSERT_EQ(desktop->messageBoxes.size(), 1u);
            const headless::MessageBoxRecord& box = desktop->messageBoxes[0];
            EXPECT_EQ(box.style, win16::MB_OK | win16::MB_ICONERROR);
            EXPECT_EQ(box.caption, "Zarvo for Windows");
            EXPECT_EQ(box.text, Said(reason));
            action.checkTheRest(*this);
        }
    }
};

struct Obstacle {
    const char* what;
    // Puts the obstacle where the settings file is; `scratch` is a folder of the test's.
    std::function<void(const fs::path& ini, const fs::path& scratch)> arrange;
    // The reason that the box gives.
    std::string reason;
};

const Obstacle obstacles[] = {
    {"a folder where the file should be",
     [](const fs::path& ini, const fs::path&) { fs::create_directory(ini); }, folderInTheWay},
    {"a file whose folder is missing (through a link)",
     [](const fs::path& ini, const fs::path& scratch) {
         fs::create_symlink(scratch / "gone" / "zarvo.ini", ini);
     },
     noFolder},
};

TEST_F(FailedSave, EachActionSaysOnceWithTheFileAndTheReasonAndDoesTheRest) {
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.what);
        testing_support::TempDir scratch;
        obstacle.arrange(ini_, scratch.path());
        // The bar learns what stands at the file's name through the settings layer's watch.
        ASSERT_TRUE(win16::profile::CatchUp());
        desktop->messageBoxes.clear();
        Start();
        // The first activation's reads fail silently and give the defaults.
        EXPECT_TRUE(desktop->messageBoxes.empty());
        EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
        EachActionSaysOnce(obstacle.reason);
        // Nothing was put where the file should be.
        EXPECT_TRUE(!fs::is_directory(ini_) || fs::is_empty(ini_));
        EXPECT_FALSE(fs::exists(scratch / "gone"));
        Stop();
        fs::remove(ini_);
    }
}

TEST_F(FailedSave, ASaveThatWorksAgainSaysNothing) {
    Start();
    fs::create_directory(ini_);
    ASSERT_TRUE(win16::profile::CatchUp());
    bar().K1->Click();
    state().BtnRightDlg1->OKBtn->Click();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    fs::remove(ini_);
    ASSERT_TRUE(win16::profile::CatchUp());
    bar().K1->Click();
    state().BtnRightDlg1->OKBtn->Click();
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(Contents(), "[CONFIG]\nONTOP=1\nEDITER=NOTEPAD.EXE\n");
}

// A commit that fails only once it reads the file: the general dialog's keys would make it bigger
// than a settings file may be.
class LateFailure : public FailedSave {
protected:
    const std::string big_ = "[CONFIG]\n;" + std::string(static_cast<std::size_t>(8 << 20) - 30, 'x') + "\n";
    void OkInTheGeneralDialog() {
        bar().K1->Click();
        state().BtnRightDlg1->OKBtn->Click();
    }
};

TEST_F(LateFailure, AFailureThatOnlyTheCommitFindsIsSaidOnce) {
    Store(big_);
    Start();
    desktop->messageBoxes.clear();
    OkInTheGeneralDialog();
    // In place when the commit ended while the OK ran (the usual case), else from the message loop.
    Flush();
    desktop->ProcessMessages();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, Said("ファイルが大きすぎます"));
    desktop->ProcessMessages();
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_TRUE(Contents() == big_);
}

TEST_F(LateFailure, AFailureKnownAfterTheOkIsSaidOnceThroughTheMessageLoop) {
    Store(big_);
    Start();
    desktop->messageBoxes.clear();
    {
        // Another copy holds the lock: the commit can only end after the OK.
        const testing_support::HeldSettingsLock lock(ini_);
        ASSERT_TRUE(lock.Held());
        OkInTheGeneralDialog();
        EXPECT_TRUE(desktop->messageBoxes.empty());
        EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
    }
    Flush();
    desktop->ProcessMessages();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, Said("ファイルが大きすぎます"));
    desktop->ProcessMessages();
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_TRUE(Contents() == big_);
}

// A file-size limit of the process (ulimit -f) is no fault of the file's nor of the disk's: the box
// says which limit it is.
TEST_F(LateFailure, AProcessFileSizeLimitIsSaidAsSuch) {
    const std::string nearly = "[CONFIG]\n;" + std::string(4080, 'x') + "\n";
    Store(nearly);
    Start();
    desktop->messageBoxes.clear();
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 4096; // the soft limit only, so that it can be raised again
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    OkInTheGeneralDialog();
    Flush();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    desktop->ProcessMessages();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, Said("このプログラムに許されたファイルの大きさを超えます"));
    EXPECT_TRUE(Contents() == nearly);
}

TEST_F(LateFailure, ASaveThatLandsAfterTheOkSaysNothing) {
    Start();
    desktop->messageBoxes.clear();
    {
        const testing_support::HeldSettingsLock lock(ini_);
        ASSERT_TRUE(lock.Held());
        OkInTheGeneralDialog();
    }
    Flush();
    desktop->ProcessMessages();
    EXPECT_TRUE(desktop->messageBoxes.empty());
    EXPECT_EQ(Contents(), "[CONFIG]\nONTOP=1\nEDITER=NOTEPAD.EXE\n");
}

// Exit codes of the child that runs as an ordinary user.
constexpr int kCannotDropPrivileges = 40;

// A file marked read-only, in a folder that can be written, with no per-user store to turn to:
// checked as an ordinary user, since root may write any file.
TEST_F(FailedSave, AReadOnlyFileWithoutAStoreIsSaidOncePerAction) {
    testing_support::TempDir scratch;
    const fs::path file = scratch / "readonly.ini";
    const std::string original = "[RUN1]\nTitle=Old\nFile=/bin/true\n";
    testing_support::WriteBytes(file, original);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        for (const fs::path& path : {scratch.path(), file})
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    chmod(file.c_str(), 0444);
    fs::create_symlink(file, ini_);
    Start();
    ASSERT_EQ(bar().button1->Hint(), "Old"); // read through the link

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kCannotDropPrivileges);
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        // The child's findings leave it as its exit code: a failed check's number.
        int check = 0;
        for (const Action& action : Actions()) {
            desktop->messageBoxes.clear();
            action.act(*this);
            ++check;
            if (desktop->messageBoxes.size() != 1) _exit(check);
            const std::string& text = desktop->messageBoxes[0].text;
            ++check;
            if (text != Said(notAllowed)) _exit(check);
        }
        _exit(testing::Test::HasFailure() ? 30 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropPrivileges)
        GTEST_SKIP() << "this process may not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "odd: the action had no box; even: not the reason";
    EXPECT_EQ(testing_support::ReadBytes(file), original);
}

} // namespace
