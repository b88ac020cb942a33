// Starting commands: failures reported with their real errno, detached starts that do not wait and
// are reaped once they end, and runs whose output is read back within a time limit.
#include "shell/process_spawn.h"
#include "shell_test_support.h"

#include "kernel/unique_fd.h"
#include "shell/child_reaper.h"
#include "shell/start_environment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using win16::Command;
using win16::RunForOutput;
using win16::SpawnDetached;
using win16::SpawnStep;

namespace {

using namespace std::chrono_literals;

Command shell(const std::string& script, const std::string& folder = {}) {
    return Command{"/bin/sh", {"sh", "-c", script}, folder};
}

struct StartFailure {
    const char* program; // '@' is the test's folder
    const char* folder;
    SpawnStep step;
    int error;
};

class SpawnDetachedFailure : public testing::TestWithParam<StartFailure> {};

TEST_P(SpawnDetachedFailure, ReportsTheFailingStepAndItsErrno) {
    const shell_test::TempFolder folder;
    shell_test::WriteFile(folder / "not-a-program", "text", 0644);
    shell_test::WriteFile(folder / "no-hash-bang", "touch started\n", 0755);
    const auto at = [&](std::string text) { return text[0] == '@' ? folder.path() + text.substr(1) : text; };
    const StartFailure& c = GetParam();
    const auto result = SpawnDetached(Command{at(c.program), {"program"}, at(c.folder)});
    EXPECT_EQ(result.step, c.step);
    EXPECT_EQ(result.error, c.error) << strerrorname_np(result.error);
    // A script without #! is never handed to a shell instead.
    EXPECT_FALSE(shell_test::Exists(folder / "started"));
}

INSTANTIATE_TEST_SUITE_P(SpawnDetached, SpawnDetachedFailure,
                         testing::Values(StartFailure{"@/missing", "", SpawnStep::Exec, ENOENT},
                                         StartFailure{"@/not-a-program", "", SpawnStep::Exec, EACCES},
                                         StartFailure{"@/no-hash-bang", "@", SpawnStep::Exec, ENOEXEC},
                                         StartFailure{"@/not-a-program/x", "", SpawnStep::Exec, ENOTDIR},
                                         StartFailure{"/bin/true", "@/missing", SpawnStep::Folder, ENOENT},
                                         StartFailure{"/bin/true", "@/not-a-program", SpawnStep::Folder,
                                                      ENOTDIR}));

// The started program, while it waits for a file the test makes: its session, folder and arguments
// as the system sees them; and once it has ended, it is reaped without anyone waiting for it.
TEST(SpawnDetached, StartsInANewSessionAndIsReapedOnceItEnds) {
    const shell_test::TempFolder folder;
    const Command command{"/bin/sh",
                          {"sh", "-c", "while [ ! -e go ]; do sleep 0.02; done", "zero", "two words", ""},
                          folder.path()};
    const auto result = SpawnDetached(command);
    ASSERT_TRUE(result.started());
    ASSERT_GT(result.pid, 0);
    EXPECT_EQ(getsid(result.pid), result.pid);
    EXPECT_EQ(getpgid(result.pid), result.pid);
    EXPECT_NE(getsid(result.pid), getsid(0));
    const std::string proc = "/proc/" + std::to_string(result.pid);
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd").string(), folder.path());
    using namespace std::string_literals;
    const std::string arguments = "sh\0-c\0while [ ! -e go ]; do sleep 0.02; done\0zero\0two words\0\0"s;
    // The exec has happened when the start returns; the new program's arguments show a moment later.
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return shell_test::ReadFile(proc + "/cmdline") == arguments;
    })) << shell_test::ReadFile(proc + "/cmdline");
    EXPECT_TRUE(shell_test::ChildProcesses().contains(result.pid));

    shell_test::WriteFile(folder / "go", "");
    EXPECT_TRUE(testing_support::WaitFor([&] {
        win16::ReapEndedChildren();
        return !shell_test::ChildProcesses().contains(result.pid);
    }));
}

// A child the reaper did not start is never taken from whoever waits for it.
// What tells a decoder that worked from one that only waited for the processor: the processor time
// a reaped child used, which glibc's waitid leaves out.
TEST(WaitForChild, GivesTheProcessorTimeTheChildUsedNotTheTimeItWaited) {
    const long ticks = sysconf(_SC_CLK_TCK);
    struct {
        const char* what;
        bool works;
    } const cases[] = {{"a child that works", true}, {"a child that sleeps", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto until = std::chrono::steady_clock::now() + 400ms;
            if (!c.works) std::this_thread::sleep_for(400ms);
            volatile unsigned spins = 0;
            while (std::chrono::steady_clock::now() < until)
                spins = spins + 1;
            _exit(0);
        }
        siginfo_t how{};
        ASSERT_EQ(win16::WaitForChild(P_PID, static_cast<id_t>(child), how, WEXITED), 0);
        EXPECT_EQ(how.si_pid, child);
        EXPECT_EQ(how.si_code, CLD_EXITED);
        const long used = static_cast<long>(how.si_utime + how.si_stime);
        // Processor time is at most the time the child ran; a working one got some of it.
        EXPECT_LE(used, ticks) << used << " ticks";
        if (c.works)
            EXPECT_GT(used, 0) << "no processor time for a child that worked";
        else
            EXPECT_LT(used, ticks / 10) << used << " ticks for a child that slept";
    }
}

TEST(SpawnDetached, LeavesOtherChildrenToTheirOwnWait) {
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) _exit(7);
    ASSERT_TRUE(SpawnDetached(Command{"/bin/true", {"true"}, {}}).started());
    EXPECT_TRUE(testing_support::WaitFor([&] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == other;
    }));
    win16::ReapEndedChildren();
    ASSERT_TRUE(SpawnDetached(Command{"/bin/true", {"true"}, {}}).started()); // reaps at the start too
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(SpawnDetached, ReturnsWhileTheProgramStillRuns) {
    const shell_test::TempFolder folder;
    // The program waits for a file that the test only makes after the start has returned.
    const auto result =
        SpawnDetached(shell("while [ ! -e go ]; do sleep 0.02; done; touch done; n=0", folder.path()));
    ASSERT_TRUE(result.started());
    shell_test::WriteFile(folder / "go", "");
    for (int i = 0; i < 750 && !shell_test::Exists(folder / "done"); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(shell_test::Exists(folder / "done"));
}

TEST(RunForOutput, ReadsStandardOutputAndTheExitCode) {
    const auto out = RunForOutput(shell("echo out; echo err >&2; read x || echo stdin-empty; exit 3"), 10s);
    ASSERT_TRUE(out.start.started());
    EXPECT_FALSE(out.timedOut);
    EXPECT_EQ(out.exitStatus, 3);
    EXPECT_EQ(out.text, "out\nstdin-empty\n");
}

TEST(RunForOutput, KeepsAtMostTheLimitOfOutputButLetsTheCommandFinish) {
    const auto out = RunForOutput(shell("head -c 100000 /dev/zero; exit 4"), 10s, 1000);
    EXPECT_EQ(out.text.size(), 1000u);
    EXPECT_EQ(out.exitStatus, 4);
}

TEST(RunForOutput, EndsEverythingTheCommandStartedWhenTimeRunsOut) {
    const auto out = RunForOutput(shell("sleep 30 & echo $!; wait"), 300ms);
    EXPECT_TRUE(out.timedOut);
    EXPECT_EQ(out.exitStatus, -1);
    const std::string stat = "/proc/" + std::to_string(std::stoi(out.text)) + "/stat";
    // The killed sleep is gone, or a zombie until init reaps it.
    bool ended = false;
    for (int i = 0; i < 250 && !ended; ++i) {
        std::ifstream in(stat);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        ended = text.empty() || text.find(") Z ") != std::string::npos;
        if (!ended) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(ended);
}

// However the command holds on, the run ends at its limit and the command is ended and reaped.
class RunForOutputLimit : public testing::TestWithParam<const char*> {};

TEST_P(RunForOutputLimit, EndsTheRunAndTheCommand) {
    const auto begin = std::chrono::steady_clock::now();
    // Each prints its pid first ($$ stays the same through the exec).
    const auto out = RunForOutput(shell(std::string("echo $$; ") + GetParam()), 300ms);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(out.timedOut);
    EXPECT_EQ(out.exitStatus, -1);
    EXPECT_LT(took, 5s); // the command alone would take 10 s
    ASSERT_FALSE(out.text.empty());
    // Killed and reaped, by the call or, when it was slow to go, by the reaper: not even a zombie stays.
    const std::string process = "/proc/" + std::to_string(std::stoi(out.text));
    EXPECT_TRUE(testing_support::WaitFor([&] {
        win16::ReapEndedChildren();
        return !shell_test::Exists(process);
    }));
}

INSTANTIATE_TEST_SUITE_P(RunForOutput, RunForOutputLimit,
                         testing::Values("exec >&- 2>&-; exec sleep 10", // closes its output early
                                         "exec sleep 10",                // never writes again
                                         "while :; do echo more; sleep 0.05; done"));

// The command has answered and ended; what it left behind holding the output neither keeps the
// caller waiting nor stays.
TEST(RunForOutput, EndsWhenTheCommandEndsThoughAGrandchildHoldsTheOutput) {
    const auto begin = std::chrono::steady_clock::now();
    const auto out = RunForOutput(shell("sleep 10 & echo $!; exit 5"), 8s);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    EXPECT_FALSE(out.timedOut);
    EXPECT_EQ(out.exitStatus, 5);
    ASSERT_FALSE(out.text.empty());
    const std::string stat = "/proc/" + std::to_string(std::stoi(out.text)) + "/stat";
    EXPECT_TRUE(testing_support::WaitFor([&] {
        const std::string text = shell_test::ReadFile(stat);
        return text.empty() || text.find(") Z ") != std::string::npos;
    }));
}

TEST(RunForOutput, ReportsAProgramThatCannotStart) {
    const auto out = RunForOutput(Command{"/zarvo-no-such-tool", {"tool"}, {}}, 10s);
    EXPECT_EQ(out.start.step, SpawnStep::Exec);
    EXPECT_EQ(out.start.error, ENOENT);
}

} // namespace

// What a started program finds on descriptors 1 and 2 when ours are in each state: a descriptor that
// would be closed at the exec (closed, or close-on-exec, as a socket that took the number) is
// /dev/null there, never left closed for the program's next file to take; an inheritable one is shared.
TEST(SpawnDetached, GivesDevNullWhereOurStandardDescriptorWouldNotSurviveTheExec) {
    enum class Ours { Closed, CloseOnExec, Inheritable };
    struct Case {
        Ours state;
        bool sharesOurs;
    };
    const Case cases[] = {{Ours::Closed, false}, {Ours::CloseOnExec, false}, {Ours::Inheritable, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const shell_test::TempFolder folder;
        testing_support::ScopedEnvironment environment;
        environment.Set("ZARVO_RECORD", folder / "record");
        const std::string ours = folder / "ours";
        const win16::UniqueFd file(open(ours.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_TRUE(file);
        const win16::UniqueFd savedOut(fcntl(1, F_DUPFD_CLOEXEC, 3)), savedErr(fcntl(2, F_DUPFD_CLOEXEC, 3));
        ASSERT_TRUE(savedOut && savedErr);
        // Nothing of this test writes to 1 or 2 until they are back.
        for (const int fd : {1, 2}) {
            if (c.state == Ours::Closed) close(fd);
            if (c.state == Ours::CloseOnExec) dup3(file.Get(), fd, O_CLOEXEC);
            if (c.state == Ours::Inheritable) dup2(file.Get(), fd);
        }
        const auto result = SpawnDetached(Command{ZARVO_RECORD_ARGS, {"record"}, {}});
        dup2(savedOut.Get(), 1);
        dup2(savedErr.Get(), 2);
        ASSERT_TRUE(result.started());
        const auto records = testing_support::WaitForRecords(folder / "record");
        ASSERT_EQ(records.size(), 1u);
        const std::string expected = c.sharesOurs ? std::filesystem::canonical(ours).string() : "/dev/null";
        EXPECT_EQ(records[0].standardOutput, expected);
        EXPECT_EQ(records[0].standardError, expected);
    }
}

namespace {

// A process that kept its start passes that on, whatever it set or ignored since: run in a child of
// the test, which is the bar here (the keeping is once per process).
TEST(StartEnvironment, WhatWasSetOrIgnoredAfterTheStartIsNotPassedOn) {
    const shell_test::TempFolder folder;
    testing_support::ScopedEnvironment environment;
    environment.Set("ZARVO_RECORD", folder / "record");
    environment.Set("QT_QPA_PLATFORM", "wayland");
    environment.Set("DESKTOP_STARTUP_ID", "for-the-bar-itself");
    environment.Unset("ZARVO_SET_LATER");
    const pid_t bar = fork();
    ASSERT_GE(bar, 0);
    if (bar == 0) {
        // As a fresh program starts: every signal at its default (the test process ignores some for
        // itself), SIGHUP ignored as nohup leaves it.
        struct sigaction fresh {
        }, ignore{};
        fresh.sa_handler = SIG_DFL;
        ignore.sa_handler = SIG_IGN;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &fresh, nullptr);
        sigaction(SIGHUP, &ignore, nullptr);
        win16::KeepStartEnvironment();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("ZARVO_SET_LATER", "1", 1);
        unsetenv("ZARVO_RECORD"); // an unset is no more passed on than a set
        sigaction(SIGPIPE, &ignore, nullptr);
        _exit(SpawnDetached(Command{ZARVO_RECORD_ARGS, {"record"}, {}}).started() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(bar, &status, 0), bar);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto records = testing_support::WaitForRecords(folder / "record");
    ASSERT_EQ(records.size(), 1u);
    const testing_support::Record& r = records[0];
    EXPECT_EQ(r.Variable("QT_QPA_PLATFORM"), "wayland");
    EXPECT_EQ(r.Variable("ZARVO_SET_LATER"), std::nullopt);
    EXPECT_EQ(r.startupId, std::nullopt);
    EXPECT_TRUE(r.Ignores(SIGHUP));
    EXPECT_FALSE(r.Ignores(SIGPIPE));
    EXPECT_EQ(r.ignoredSignals, "0000000000000001");
}

// Without a kept start (a test, a tool) the environment as it is goes on, and nothing stays ignored.
TEST(StartEnvironment, WithoutAKeptStartTheEnvironmentAsItIsGoesOn) {
    const shell_test::TempFolder folder;
    testing_support::ScopedEnvironment environment;
    environment.Set("ZARVO_RECORD", folder / "record");
    environment.Set("ZARVO_SET_NOW", "yes");
    environment.Set("DESKTOP_STARTUP_ID", "for-the-bar-itself");
    ASSERT_TRUE(SpawnDetached(Command{ZARVO_RECORD_ARGS, {"record"}, {}}).started());
    const auto records = testing_support::WaitForRecords(folder / "record");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Variable("ZARVO_SET_NOW"), "yes");
    EXPECT_EQ(records[0].startupId, std::nullopt);
    EXPECT_EQ(records[0].ignoredSignals, "0000000000000000");
}

} // namespace
