// Helpers of the settings-file tests: scratch folders, raw file bytes, and the two profile calls
// with std::string in and out.
#pragma once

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

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "zarvo-profile-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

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
