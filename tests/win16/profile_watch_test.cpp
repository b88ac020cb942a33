// The process's copy of a settings file: after the first read, the profile functions answer from it
// without asking the file system, and the watch thread keeps it current: a change by another program
// is read again and announced through the message loop, whether inotify sees it or only the poll.
#include "kernel/profile_watch.h"
#include "profile_test_files.h"
#include "syscall_trap.h"
#include "user/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;

namespace {

constexpr win16::UINT kChanged = win16::WM_USER + 7;

// A window that counts the change messages posted to it.
class ChangeWindow {
public:
    ChangeWindow() {
        proc_ = win16::CreateWindowProcedure(
            [](win16::HWND, win16::UINT, win16::WPARAM, win16::LPARAM) { return win16::LRESULT{0}; });
        hwnd_ = win16::CreateWindowHandle(proc_);
        // What earlier tests' folders going away left for the watch thread is not this window's.
        EXPECT_TRUE(win16::profile::CatchUp());
        win16::SetProfileChangeMessage(hwnd_, kChanged);
    }
    ~ChangeWindow() {
        win16::SetProfileChangeMessage(win16::HWND{}, 0);
        while (win16::PeekMessage(nullptr, hwnd_, 0, 0, win16::PM_REMOVE)) {
        }
        win16::DestroyWindowHandle(hwnd_);
        win16::FreeWindowProcedure(proc_);
    }
    // The change messages waiting, taken from the queue.
    int Taken() {
        int count = 0;
        win16::MSG msg;
        while (win16::PeekMessage(&msg, hwnd_, kChanged, kChanged, win16::PM_REMOVE))
            ++count;
        return count;
    }

private:
    win16::WNDPROC proc_{};
    win16::HWND hwnd_{};
};

// Another program's save: a new file renamed over the old one, as editors and other copies save.
void SaveByRename(const fs::path& file, std::string_view bytes) {
    const fs::path temp = file.parent_path() / ".editor.tmp";
    WriteBytes(temp, bytes);
    fs::rename(temp, file);
}

// A shared mapping of a file's first bytes: a write through it is a change that inotify never
// reports (the descriptor is closed, and its close reported, when the mapping is made).
class Mapping {
public:
    Mapping(const fs::path& file, std::size_t size) : size_(size) {
        const int fd = ::open(file.c_str(), O_RDWR);
        if (fd < 0) return;
        void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (map != MAP_FAILED) map_ = static_cast<char*>(map);
    }
    ~Mapping() {
        if (map_ != nullptr) ::munmap(map_, size_);
    }
    bool Write(std::string_view bytes) {
        if (map_ == nullptr || bytes.size() > size_) return false;
        std::memcpy(map_, bytes.data(), bytes.size());
        return true;
    }

private:
    char* map_ = nullptr;
    std::size_t size_;
};

class ProfileWatch : public testing::Test {
protected:
    void TearDown() override {
        win16::profile::PollEverywhere(false);
        win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
    }
    ScratchDir dir_;
    fs::path file_ = dir_ / "zarvowin.ini";
};

TEST_F(ProfileWatch, AnotherProgramsSaveIsReadAgainAndAnnouncedAndOurOwnIsNot) {
    ChangeWindow window;
    WriteBytes(file_, "[RUN1]\nTitle=old\nFile=/usr/bin/old\n");
    ASSERT_EQ(Read("RUN1", "Title", file_), "old");
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(window.Taken(), 0);

    // By another process, as a person's editor saves.
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        SaveByRename(file_, "[RUN1]\nTitle=new\nFile=/usr/bin/new\n");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(editor, &status, 0), editor);
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Read("RUN1", "Title", file_), "new");
    EXPECT_EQ(Read("RUN1", "File", file_), "/usr/bin/new");
    EXPECT_EQ(window.Taken(), 1);

    // Our own commit: seen at once, and never announced as a change.
    ASSERT_TRUE(Write("RUN1", "Title", "ours", file_));
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Read("RUN1", "Title", file_), "ours");
    EXPECT_EQ(window.Taken(), 0);

    // A save in place, truncated and written back in pieces, counts once it is closed; a removal too.
    {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "[RUN1]\n", 7), 7);
        ASSERT_EQ(::write(fd, "Title=typed\n", 12), 12);
        ::close(fd);
    }
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Read("RUN1", "Title", file_), "typed");
    EXPECT_EQ(Read("RUN1", "File", file_), "(default)");
    fs::remove(file_);
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Read("RUN1", "Title", file_), "(default)");
    EXPECT_EQ(window.Taken(), 2);
}

// A change that inotify cannot see (a shared mapping here; on a network or FUSE file system, any
// change made elsewhere) is found by the poll; without the poll the copy keeps what it read.
TEST_F(ProfileWatch, AChangeInotifyCannotSeeIsFoundByThePoll) {
    const fs::path polled = dir_ / "polled" / "zarvowin.ini";
    fs::create_directories(polled.parent_path());
    for (const bool poll : {false, true}) {
        const fs::path file = poll ? polled : file_;
        win16::profile::PollEverywhere(poll);
        WriteBytes(file, "[CONFIG]\nEDITER=aaaa\n");
        Mapping mapping(file, 21);
        ASSERT_EQ(Read("CONFIG", "EDITER", file), "aaaa");
        ASSERT_TRUE(win16::profile::CatchUp());
        const std::uint64_t before = win16::profile::ChangesSeen();
        ASSERT_TRUE(mapping.Write("[CONFIG]\nEDITER=bbbb\n"));
        ASSERT_TRUE(win16::profile::CatchUp());
        EXPECT_EQ(Read("CONFIG", "EDITER", file), poll ? "bbbb" : "aaaa") << "poll " << poll;
        EXPECT_EQ(win16::profile::ChangesSeen() - before, poll ? 1u : 0u) << "poll " << poll;
    }
}

// Where the file lives is worked out again by the watch thread: a link set to another file is
// followed, and a folder that took the file's place is refused at once.
TEST_F(ProfileWatch, WhereTheFileLivesIsKeptCurrent) {
    const fs::path first = dir_ / "first.ini", second = dir_ / "second.ini";
    WriteBytes(first, "[a]\nk=first\n");
    WriteBytes(second, "[a]\nk=second\n");
    fs::create_symlink(first, file_);
    ASSERT_EQ(Read("a", "k", file_), "first");
    const fs::path link = dir_ / "link.tmp";
    fs::create_symlink(second, link);
    fs::rename(link, file_);
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Read("a", "k", file_), "second");
    ASSERT_TRUE(Write("a", "k", "written", file_));
    EXPECT_EQ(ReadBytes(second), "[a]\nk=written\n");
    EXPECT_EQ(ReadBytes(first), "[a]\nk=first\n");

    fs::remove(file_);
    fs::create_directory(file_);
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_FALSE(Write("a", "k", "x", file_));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_DIRECTORY);
}

// ---- the calling thread asks the file system nothing after the first read -------------------------

// What the calling thread may not ask once the file has been read first: any call that names a path.
constexpr long pathCalls[] = {
#ifdef SYS_open
    SYS_open,       SYS_stat,       SYS_lstat,     SYS_access,    SYS_readlink,   SYS_rename,
    SYS_unlink,     SYS_mkdir,
#endif
    SYS_openat,     SYS_newfstatat, SYS_statx,     SYS_faccessat, SYS_faccessat2, SYS_readlinkat,
    SYS_statfs,     SYS_renameat,   SYS_renameat2, SYS_unlinkat,  SYS_mkdirat,    SYS_inotify_add_watch,
    SYS_getdents64, SYS_chdir,      SYS_getcwd,
};

TEST_F(ProfileWatch, AfterTheFirstReadReadsAndAnActionsWritesAskTheFileSystemNothing) {
    WriteBytes(file_, "[CONFIG]\nEDITER=vi\n[RUN1]\nTitle=t\nFile=/bin/true\n");
    // The writer thread is started before, as the program's first save starts it long before.
    ASSERT_TRUE(Write("CONFIG", "TOP", "-26", dir_ / "other.ini"));
    const testing_support::ForbiddenCalls forbidden;
    ASSERT_TRUE(forbidden.Installed());
    std::string editor, names, keptAt;
    bool written = false;
    std::thread bar([&] {
        // The first read may wait for the disk: the program reads before its first paint.
        (void)Read("CONFIG", "EDITER", file_);
        ASSERT_TRUE(testing_support::TrapCallsOnThisThread(pathCalls));
        editor = Read("CONFIG", "EDITER", file_);
        names = ReadProfile(nullptr, nullptr, file_).text;
        {
            const win16::ActionScope action;
            written = Write("RUN1", "Title", "saved", file_) && Write("RUN1", "File", "/bin/false", file_);
        }
        keptAt = win16::GetProfileFileKeptAt(file_.c_str());
    });
    bar.join();
    EXPECT_EQ(forbidden.Count(), 0) << "first system call asked: " << forbidden.First();
    EXPECT_EQ(editor, "vi");
    EXPECT_EQ(names, "CONFIG");
    EXPECT_TRUE(written);
    EXPECT_EQ(keptAt, file_.string());
    ASSERT_TRUE(win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file_.c_str()));
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nEDITER=vi\n[RUN1]\nTitle=saved\nFile=/bin/false\n");
}

} // namespace
