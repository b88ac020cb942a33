// KDE's settings written while the bar runs re-colour it, read off the GUI thread: the thread that
// runs the look asks the file system nothing after the first read, and what was read comes back
// through its event loop.
#include "desktop_look.h"
#include "file_helpers.h"
#include "qt_fixture.h"
#include "syscall_trap.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <semaphore>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the GUI thread may not ask once the bar runs: any call that names a path.
constexpr long pathCalls[] = {
#ifdef SYS_open
    SYS_open,       SYS_stat,       SYS_lstat,
    SYS_access,     SYS_readlink,
#endif
    SYS_openat,     SYS_newfstatat, SYS_statx,
    SYS_faccessat,  SYS_faccessat2, SYS_statfs,
    SYS_readlinkat, SYS_getdents64, SYS_inotify_add_watch,
};

constexpr char breezeDark[] = "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
                              "[Colors:Window]\nBackgroundNormal=42,46,50\nForegroundNormal=252,252,252\n";

// Run in a child of its own: the trap cannot be taken back. Its exit code is the number of faults.
[[noreturn]] void RecolourWithTheGuiThreadTrapped(const fs::path& config) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (config / "none").c_str(), 1);
    std::binary_semaphore go(0);
    std::thread desktop([&] {
        go.acquire();
        testing_support::WriteBytes(config / "kdeglobals.new", breezeDark);
        fs::rename(config / "kdeglobals.new", config / "kdeglobals"); // as KDE saves it
    });
    int faults = 0;
    {
        const vcl::qt::DesktopLook look;
        if (QApplication::palette().color(QPalette::Button) != QColor(0xC0, 0xC0, 0xC0)) ++faults;
        const testing_support::ForbiddenCalls forbidden;
        if (!testing_support::TrapCallsOnThisThread(pathCalls)) std::_Exit(100);
        go.release();
        if (!qt_testing::ProcessEventsUntil(
                [] { return QApplication::palette().color(QPalette::Button) == QColor(49, 54, 59); }))
            ++faults;
        if (forbidden.Count() != 0) {
            std::fprintf(stderr, "first system call asked: %ld\n", forbidden.First());
            faults += 10;
        }
        desktop.join();
    }
    std::fflush(stderr);
    std::_Exit(faults);
}

TEST(QtDesktopFiles, ASettingsFileWrittenWhileRunningIsReadOffTheGuiThreadAndRecoloursThroughItsLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::TempDir config;
    EXPECT_EXIT(RecolourWithTheGuiThreadTrapped(config.path()), testing::ExitedWithCode(0), "");
}

} // namespace
