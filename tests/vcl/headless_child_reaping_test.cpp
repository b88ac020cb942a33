// The headless backend has no descriptors to watch: pumping its queue reaps the started programs
// that have ended.
#include "headless_backend.h"
#include "shell/process_spawn.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HeadlessBackend, PumpingTheQueueReapsEndedPrograms) {
    vcl::headless::HeadlessBackend backend;
    const win16::SpawnResult result = win16::SpawnDetached(win16::Command{"/bin/true", {"true"}, {}});
    ASSERT_TRUE(result.started());
    // Until something reaps it, the ended program stays behind as a zombie of ours.
    for (int i = 0; i < 1000 && stat(result.pid).find(") Z ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(stat(result.pid).find(") Z "), std::string::npos);
    backend.ProcessMessages();
    EXPECT_EQ(stat(result.pid), "");
}

} // namespace
