// Helpers of the settings-file tests: scratch folders, raw file bytes, and the two profile calls
// with std::string in and out.
#pragma once

#include "file_helpers.h"
#include "win16.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile_test {

namespace fs = std::filesystem;

using testing_support::ReadBytes;
using testing_support::WriteBytes;
using ScratchDir = testing_support::TempDir;

// What GetPrivateProfileString gave: the text and its returned count.
struct ReadResult {
    std::string text;
    int count = 0;
};

inline ReadResult ReadProfile(const char* section, const char* key, const fs::path& file, int size = 512,
                              const char* defaultValue = "(default)") {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
    const int count =
        win16::GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, file.c_str());
    return {buffer.data(), count};
}

inline std::string Read(const char* section, const char* key, const fs::path& file) {
    return ReadProfile(section, key, file).text;
}

inline bool Write(const char* section, const char* key, const char* value, const fs::path& file) {
    return win16::WritePrivateProfileString(section, key, value, file.c_str()) == win16::TRUE;
}

// The names in a folder, lock file included, sorted.
inline std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace profile_test
