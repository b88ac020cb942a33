// The Qt event loop reaps a started program as soon as it ends, with nothing polling in between.
#include "qt_backend.h"
#include "qt_fixture.h"
#include "shell/process_spawn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool gone(pid_t pid) {
    struct stat st {};
    return stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0;
}

TEST(ChildWatch, TheLoopReapsAStartedProgramOnceItEnds) {
    int argc = 1;
    char name[] = "qt_tests";
    char* argv[] = {name, nullptr};
    const vcl::qt::QtBackend backend(argc, argv);
    const win16::SpawnResult result =
        win16::SpawnDetached(win16::Command{"/bin/sleep", {"sleep", "0.2"}, {}});
    ASSERT_TRUE(result.started());
    EXPECT_FALSE(gone(result.pid));
    // Running the loop is all it takes: no zombie stays once the program has ended.
    EXPECT_TRUE(qt_testing::ProcessEventsUntil([&] { return gone(result.pid); }, std::chrono::seconds(10)));
}

} // namespace
