// A desktop of its own for the icon tests: a temporary home, data folders and icon themes, chosen
// through the environment variables that the icon lookup reads, and put back afterwards.
#pragma once

#include "environment.h"
#include "file_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace icon_test {

using testing_support::ScopedEnvironment;

// Home in root/home, data home in root/home/.local/share, data folders root/data1 and root/data2,
// configuration in root/home/.config and root/etc-xdg, icon theme "Test". Nothing of the machine's
// own desktop is seen.
class IconDesktopTest : public ::testing::Test {
protected:
    IconDesktopTest() {
        env.Set("HOME", Path("home"));
        env.Set("XDG_DATA_HOME", Path("home/.local/share"));
        env.Set("XDG_DATA_DIRS", Path("data1") + ":" + Path("data2"));
        // The desktop's own choice of theme, in files that none of these tests has written yet.
        env.Set("XDG_CONFIG_HOME", Path("home/.config"));
        env.Set("XDG_CONFIG_DIRS", Path("etc-xdg"));
        env.Set("ZARVO_ICON_THEME", "Test");
    }

    std::string Path(std::string_view relative) const { return (root / relative).string(); }

    // Writes `bytes` to root/relative, making its folders.
    std::string Write(std::string_view relative, std::string_view bytes) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        testing_support::WriteBytes(path, bytes);
        return path.string();
    }
    template <class ByteVector> std::string WriteData(std::string_view relative, const ByteVector& bytes) {
        return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    testing_support::TempDir root;
    ScopedEnvironment env;
};

} // namespace icon_test
