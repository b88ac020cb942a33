// One run per settings file: the first run's claim of the file's name, a later run's knock on it,
// and the first coming forward when it hears the knock.
#include "qt_fixture.h"
#include "running_copy.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vcl::qt::RunningCopy;
using vcl::qt::RunningCopyName;

TEST(RunningCopy, TheNameIsOnePerFileAndUser) {
    const std::string a = RunningCopyName("/home/u/bar/zarvowin.ini", 1000);
    EXPECT_EQ(a, RunningCopyName("/home/u/bar/zarvowin.ini", 1000));
    EXPECT_NE(a, RunningCopyName("/home/u/copy/zarvowin.ini", 1000));
    EXPECT_NE(a, RunningCopyName("/home/u/bar/zarvowin.ini", 1001));
    EXPECT_TRUE(a.starts_with("zarvowin/1000/")) << a;
    EXPECT_LT(a.size() + 1, sizeof(sockaddr_un::sun_path)); // a path of any length fits the address
    EXPECT_EQ(RunningCopyName(std::string(4000, 'x'), 1000).size(), a.size());
}

TEST(RunningCopy, ALaterClaimKnocksAndTheFirstComesForwardOnItsLoop) {
    const std::string name =
        RunningCopyName("/test/" + std::to_string(::getpid()) + "/zarvowin.ini", ::getuid());
    int forward = 0;
    RunningCopy first([&] { ++forward; });
    ASSERT_EQ(first.ClaimName(name), RunningCopy::Claim::Ours);

    RunningCopy second([] { ADD_FAILURE() << "a run that did not claim the name is never knocked on"; });
    EXPECT_EQ(second.ClaimName(name), RunningCopy::Claim::AnotherRun);
    EXPECT_EQ(forward, 0) << "the knock is answered on the event loop, not inside the claim";
    EXPECT_TRUE(qt_testing::ProcessEventsUntil([&] { return forward == 1; }));
    RunningCopy third([] {});
    EXPECT_EQ(third.ClaimName(name), RunningCopy::Claim::AnotherRun);
    EXPECT_TRUE(qt_testing::ProcessEventsUntil([&] { return forward == 2; }));

    // Another file's run is a run of its own.
    RunningCopy other([] {});
    EXPECT_EQ(other.ClaimName(name + "-other"), RunningCopy::Claim::Ours);
}

TEST(RunningCopy, TheNameIsFreeOnceTheRunThatHeldItIsGone) {
    const std::string name = RunningCopyName("/test/" + std::to_string(::getpid()) + "/gone.ini", ::getuid());
    {
        RunningCopy first([] {});
        ASSERT_EQ(first.ClaimName(name), RunningCopy::Claim::Ours);
    }
    RunningCopy next([] {});
    EXPECT_EQ(next.ClaimName(name), RunningCopy::Claim::Ours);
}

// A program that the bar started lives on after the bar; it must not hold the bar's name with it.
TEST(RunningCopy, AProgramStartedMeanwhileDoesNotKeepTheName) {
    const std::string name =
        RunningCopyName("/test/" + std::to_string(::getpid()) + "/child.ini", ::getuid());
    pid_t child = -1;
    {
        RunningCopy first([] {});
        ASSERT_EQ(first.ClaimName(name), RunningCopy::Claim::Ours);
        // The pipe's end in the child closes at its exec, which the read waits for.
        int execed[2];
        ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(execed[1]);
        char byte = 0;
        EXPECT_EQ(read(execed[0], &byte, 1), 0);
        close(execed[0]);
    }
    RunningCopy next([] {});
    EXPECT_EQ(next.ClaimName(name), RunningCopy::Claim::Ours) << "the started program holds the name";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Any local user may bind an abstract name. One that is bound and never listened on is no run of
// the bar's: the bar starts as the run of its file.
TEST(RunningCopy, ANameBoundByWhatIsNoRunKeepsNoBarFromStarting) {
    const std::string name =
        RunningCopyName("/test/" + std::to_string(::getpid()) + "/squat.ini", ::getuid());
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(squatter, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    RunningCopy bar([] {});
    EXPECT_EQ(bar.ClaimName(name), RunningCopy::Claim::Ours);
    ::close(squatter);
}

} // namespace
