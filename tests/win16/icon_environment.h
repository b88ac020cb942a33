// A desktop of its own for the icon tests: a temporary home, data folders and icon themes, chosen
// through the environment variables that the icon lookup reads, and put back afterwards.
#pragma once

#include "file_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace icon_test {

// Sets environment variables and restores their old values (or their absence) when destroyed.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value) {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Remember(name);
        unsetenv(name.c_str());
    }

private:
    void Remember(const std::string& name) {
        if (saved_.contains(name)) return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

// Home in root/home, data home in root/home/.local/share, data folders root/data1 and root/data2,
// icon theme "Test". Nothing of the machine's own desktop is seen.
class IconDesktopTest : public ::testing::Test {
protected:
    IconDesktopTest() {
        env.Set("HOME", Path("home"));
        env.Set("XDG_DATA_HOME", Path("home/.local/share"));
        env.Set("XDG_DATA_DIRS", Path("data1") + ":" + Path("data2"));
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
