// A record file for the tests' helper program: $ZARVO_RECORD names it while the object lives, so
// every start of the helper, by the program or the shell, is written down there.
#pragma once

#include "environment.h"
#include "records.h"

namespace testing_support {

class Recorder {
public:
    Recorder() { environment_.Set("ZARVO_RECORD", file_.string()); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Waits for `count` starts and returns what was written down by then.
    std::vector<Record> Wait(std::size_t count = 1) const { return WaitForRecords(file_, count); }
    // What was written down so far, without waiting.
    std::vector<Record> Now() const { return ParseRecords(ReadBytes(file_)); }
    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path file_ = dir_ / "record";
    ScopedEnvironment environment_;
};

// The helper program's path, and the folder that a launch of it works in.
inline const std::string RecorderProgram = ZARVO_RECORD_ARGS;
inline std::string RecorderFolder() {
    return std::filesystem::path(RecorderProgram).parent_path().string();
}

} // namespace testing_support
