// The settings writer helper (tests/helpers/profile_writer.cpp) in a process of its own, under the
// shim that makes fsync() slow or fail (tests/helpers/slow_fsync.cpp).
#pragma once

#include "profile_test_files.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" char** environ;

namespace profile_test {

struct FsyncShim {
    std::chrono::milliseconds slower{0};
    int failsWith = 0;            // an errno value
    int flockFailsWith = 0;       // every flock() fails with this errno value
    int recordLocksFailWith = 0;  // every record lock too
    int leasesFailWith = 0;       // every lease asked for (F_SETLEASE)
    int folderFsyncFailsWith = 0; // the flush of a folder only
};

// Starts the helper writing `count` keys "<prefix><n>" into [shared] of `file`, in the helper's
// `mode` ("" one write each, "actions", "exit", "until"); its standard output (the last error of a failed
// write) goes to `outputTo` when it is not negative.
inline pid_t StartWriter(const fs::path& file, const std::string& prefix, int count, FsyncShim shim,
                         int outputTo = -1, const std::string& mode = "", int errorsTo = -1) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("LD_PRELOAD=") &&
            !std::string_view(*entry).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*entry);
    environment.push_back(std::string("LD_PRELOAD=") + ZARVO_SLOW_FSYNC);
    environment.push_back("ZARVO_SLOW_FSYNC_MS=" + std::to_string(shim.slower.count()));
    environment.push_back("ZARVO_FSYNC_FAILS_WITH=" + std::to_string(shim.failsWith));
    environment.push_back("ZARVO_FLOCK_FAILS_WITH=" + std::to_string(shim.flockFailsWith));
    environment.push_back("ZARVO_RECORD_LOCKS_FAIL_WITH=" + std::to_string(shim.recordLocksFailWith));
    environment.push_back("ZARVO_LEASES_FAIL_WITH=" + std::to_string(shim.leasesFailWith));
    environment.push_back("ZARVO_FOLDER_FSYNC_FAILS_WITH=" + std::to_string(shim.folderFsyncFailsWith));
    // The shim comes before the sanitizer's run-time in a sanitizer build; that is fine here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0");
    std::vector<std::string> argv{ZARVO_PROFILE_WRITER, file.string(), prefix, std::to_string(count)};
    if (!mode.empty()) argv.push_back(mode);
    std::vector<char*> args, env;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment)
        env.push_back(e.data());
    env.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (outputTo >= 0) dup2(outputTo, STDOUT_FILENO);
        if (errorsTo >= 0) dup2(errorsTo, STDERR_FILENO);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    return pid;
}

// The helper's exit code, -1 when it did not exit.
inline int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace profile_test
