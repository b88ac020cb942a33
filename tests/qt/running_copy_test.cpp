// One run per settings file: the first run's claim of the file's name, a later run's knock on it,
// and the first coming forward when it hears the knock.
#include "qt_fixture.h"
#include "running_copy.h"

#include <gtest/gtest.h>

#include <sys/un.h>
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

} // namespace
