// What the shell tests share: temporary folders, environment changes that undo themselves, and
// reading what the helper program (zarvo_record_args) wrote down about its start.
#pragma once

#include "records.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace shell_test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

void WriteFile(const std::string& path, std::string_view content, unsigned mode = 0644);
void MakeFolder(const std::string& path);
// A copy of the helper program at `path`, executable.
void CopyHelper(const std::string& path);

// Sets and unsets environment variables; every change is undone when it goes away.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using testing_support::ParseRecords;
using testing_support::Record;

// Waits (up to `limit`) until the file holds at least one complete record and returns the first.
std::optional<Record> WaitForRecord(const std::string& file,
                                    std::chrono::milliseconds limit = std::chrono::seconds(15));

// True when nothing at all was written to `file` within `wait`: for starts that must not happen.
bool StaysUnrecorded(const std::string& file,
                     std::chrono::milliseconds wait = std::chrono::milliseconds(400));

// The processes whose parent is this process, zombies included.
std::set<pid_t> ChildProcesses();

bool Exists(const std::string& path);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace shell_test
