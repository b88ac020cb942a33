// Every handler that the class library calls is one user action: the settings writes it makes wait
// one second in all for a lock that another copy of the program holds, not each write its own wait.
#include "dispatch.h"
#include "file_helpers.h"
#include "kernel/action_budget.h"
#include "settings_lock.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

TEST(DispatchBudget, TheWritesOfOneHandlerShareOneSecondOfWaiting) {
    const testing_support::TempDir dir;
    const std::string file = (dir / "zarvowin.ini").string();
    testing_support::WriteBytes(file, "[CONFIG]\nTOP=-26\n");
    const testing_support::HeldSettingsLock lock(file);
    ASSERT_TRUE(lock.Held());
    int failed = 0;
    const vcl::TNotifyEvent save = [&](vcl::TObject*) {
        for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
            if (win16::WritePrivateProfileString("CONFIG", key, "1", file.c_str()) == win16::FALSE &&
                win16::GetLastError() == win16::ERROR_LOCK_VIOLATION)
                ++failed;
    };
    const auto start = Clock::now();
    vcl::Dispatch(save, nullptr);
    const auto spent = Clock::now() - start;
    EXPECT_EQ(failed, 4);
    // Four writes of their own would wait a second each.
    EXPECT_GE(spent, win16::profile::kActionBudget);
    EXPECT_LT(spent, std::chrono::milliseconds(2000));
    EXPECT_EQ(testing_support::ReadBytes(file), "[CONFIG]\nTOP=-26\n");
}

} // namespace
