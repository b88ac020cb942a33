// What the shell tests share: files with a mode, copies of the helper program, and reading what the helper
// program (zarvo_record_args) wrote down about its start.
#pragma once

#include "environment.h"
#include "file_helpers.h"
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

using testing_support::ScopedEnvironment;
// A temporary folder whose paths are strings, as the shell functions under test take them.
class TempFolder {
public:
    std::string path() const { return dir_.path().string(); }
    std::string operator/(std::string_view name) const { return (dir_ / name).string(); }

private:
    testing_support::TempDir dir_;
};

void WriteFile(const std::string& path, std::string_view content, unsigned mode = 0644);
void MakeFolder(const std::string& path);
// A copy of the helper program at `path`, executable.
void CopyHelper(const std::string& path);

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

// Standard error of this process, sent to a file while the object lives.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    // What was written so far.
    std::string Text() const;

private:
    TempFolder folder_;
    int saved_ = -1;
};

// The file name this test program was started by, as the program names itself in what it reports.
std::string ProgramName();

bool Exists(const std::string& path);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace shell_test
