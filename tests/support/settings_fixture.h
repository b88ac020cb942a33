// A test that works on the program's real settings file, beside the test program: it starts and
// ends without one.
#pragma once

#include "file_helpers.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

// The program's saves are commits that the settings layer's writer thread carries out; what the
// test looks at or puts on disk comes after they have landed (the flush).
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }

    std::string Contents() const {
        Flush();
        return ReadBytes(ini_);
    }
    void Store(std::string_view bytes) const {
        Flush();
        WriteBytes(ini_, bytes);
    }
    bool Exists() const {
        Flush();
        return std::filesystem::exists(ini_);
    }
    void Remove() const {
        Flush();
        std::filesystem::remove(ini_);
    }
    static void Flush() { win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr); }

    const std::filesystem::path ini_ = zarvo::SettingsFile();
};

} // namespace testing_support
