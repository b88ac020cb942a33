// A test that works on the program's real settings file, beside the test program: it starts and
// ends without one.
#pragma once

#include "file_helpers.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(ini_); }
    void TearDown() override { std::filesystem::remove(ini_); }

    std::string Contents() const { return ReadBytes(ini_); }
    void Store(std::string_view bytes) const { WriteBytes(ini_, bytes); }
    bool Exists() const { return std::filesystem::exists(ini_); }

    const std::filesystem::path ini_ = zarvo::SettingsFile();
};

} // namespace testing_support
