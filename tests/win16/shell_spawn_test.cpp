// Starting commands: failures reported with their real errno, detached starts that do not wait,
// and runs whose output is read back within a time limit.
#include "shell/process_spawn.h"
#include "shell_test_support.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using win16::Command;
using win16::RunForOutput;
using win16::SpawnDetached;
using win16::SpawnStep;

namespace {

using namespace std::chrono_literals;

Command shell(const std::string& script, const std::string& folder = {}) {
    return Command{"/bin/sh", {"sh", "-c", script}, folder};
}

TEST(SpawnDetached, ReportsTheFailingStepAndItsErrno) {
    const shell_test::TempFolder folder;
    const auto missing = SpawnDetached(Command{folder / "missing", {"missing"}, {}});
    EXPECT_EQ(missing.step, SpawnStep::Exec);
    EXPECT_EQ(missing.error, ENOENT);
    shell_test::WriteFile(folder / "not-a-program", "text", 0644);
    const auto denied = SpawnDetached(Command{folder / "not-a-program", {"x"}, {}});
    EXPECT_EQ(denied.step, SpawnStep::Exec);
    EXPECT_EQ(denied.error, EACCES);
    const auto noFolder = SpawnDetached(Command{"/bin/true", {"true"}, folder / "missing"});
    EXPECT_EQ(noFolder.step, SpawnStep::Folder);
    EXPECT_EQ(noFolder.error, ENOENT);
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

TEST(RunForOutput, ReportsAProgramThatCannotStart) {
    const auto out = RunForOutput(Command{"/zarvo-no-such-tool", {"tool"}, {}}, 10s);
    EXPECT_EQ(out.start.step, SpawnStep::Exec);
    EXPECT_EQ(out.start.error, ENOENT);
}

} // namespace
