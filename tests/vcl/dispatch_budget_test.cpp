// Every handler that the class library calls is one user action: the settings writes it makes are
// one commit, seen at once by the process's reads, carried out by the settings layer's writer thread
// while the handler goes on. A lock that another copy of the program holds holds up the commit, never
// the handler.
#include "dispatch.h"
#include "file_helpers.h"
#include "settings_lock.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

std::string Read(const char* key, const std::string& file) {
    std::array<char, 64> buffer{};
    win16::GetPrivateProfileString("CONFIG", key, "(default)", buffer.data(), static_cast<int>(buffer.size()),
                                   file.c_str());
    return buffer.data();
}

TEST(DispatchCommit, TheWritesOfOneHandlerAreOneCommitThatNeverHoldsUpTheHandler) {
    const testing_support::TempDir dir;
    const std::string file = (dir / "zarvowin.ini").string();
    testing_support::WriteBytes(file, "[CONFIG]\nTOP=-26\n");
    std::optional<testing_support::HeldSettingsLock> lock(file);
    ASSERT_TRUE(lock->Held());
    int written = 0;
    const vcl::TNotifyEvent save = [&](vcl::TObject*) {
        for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
            written += win16::WritePrivateProfileString("CONFIG", key, "1", file.c_str()) == win16::TRUE;
    };
    // Had the handler waited for the lock, it would have come back only after the commit's patience,
    // with its writes failed.
    vcl::Dispatch(save, nullptr);
    EXPECT_EQ(written, 4);
    // The process reads what it wrote while the lock is still held and the file is as it was.
    for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
        EXPECT_EQ(Read(key, file), "1") << key;
    EXPECT_EQ(testing_support::ReadBytes(file), "[CONFIG]\nTOP=-26\n");
    // Once the other copy lets go, the four keys land together.
    lock.reset();
    EXPECT_EQ(win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()), win16::TRUE);
    EXPECT_EQ(testing_support::ReadBytes(file), "[CONFIG]\nTOP=1\nONTOP=1\nLEFT=1\nEDITER=1\n");
}

TEST(DispatchCommit, AHandlerWithinAnotherCommitsItsOwnWritesWhenItEnds) {
    const testing_support::TempDir dir;
    const std::string file = (dir / "zarvowin.ini").string();
    const vcl::TNotifyEvent inner = [&](vcl::TObject*) {
        win16::WritePrivateProfileString("CONFIG", "INNER", "1", file.c_str());
    };
    std::string onDiskAfterInner;
    const vcl::TNotifyEvent outer = [&](vcl::TObject*) {
        win16::WritePrivateProfileString("CONFIG", "OUTER", "1", file.c_str());
        // A modal dialog's handler: the user's next action, committed on its own.
        vcl::Dispatch(inner, nullptr);
        testing_support::WaitFor(
            [&] { return testing_support::ReadBytes(file).find("INNER") != std::string::npos; });
        onDiskAfterInner = testing_support::ReadBytes(file);
        EXPECT_EQ(Read("OUTER", file), "1");
    };
    vcl::Dispatch(outer, nullptr);
    EXPECT_EQ(onDiskAfterInner, "[CONFIG]\nINNER=1\n");
    EXPECT_EQ(win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()), win16::TRUE);
    EXPECT_EQ(testing_support::ReadBytes(file), "[CONFIG]\nINNER=1\nOUTER=1\n");
}

} // namespace
