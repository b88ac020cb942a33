// Starting programs without a shell: detached for ShellExecute, or run to their end with their
// output read back for the small desktop tools the shell asks.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace win16 {

struct Command {
    std::string program;           // the file to run, never searched for
    std::vector<std::string> argv; // argv[0] is the name the program sees
    std::string folder;            // working folder; empty keeps the caller's
    // DESKTOP_STARTUP_ID for the program; never the caller's own, which was for the caller.
    std::optional<std::string> startupId = std::nullopt;
};

// The step at which a start failed, with its errno: what the start needs on the caller's side (a
// pipe), the working folder, or the start itself (the exec, or making the process).
enum class SpawnStep { Started, Setup, Folder, Exec };

struct SpawnResult {
    SpawnStep step = SpawnStep::Started;
    int error = 0;
    pid_t pid = -1; // the started process
    bool started() const { return step == SpawnStep::Started; }
};

// Starts the command as a process of its own: a new session, standard input from /dev/null,
// standard output and error shared with the caller, no other descriptors, default signal handling
// (but for the signals the bar was started with ignored) and an empty signal mask, the environment
// the bar was started with (start_environment.h, with the command's startup id). The process is not
// copied to do so. Returns once the program runs (or could not be started) without waiting for it. The
// program stays a child of the caller's; child_reaper.h collects it once it has ended.
SpawnResult SpawnDetached(const Command& command);

// Starts the command in a process group of its own with `input` as its standard input and `output`
// as its standard output (standard error discarded, no other descriptors), for a child that reads
// what it is given and hands back what it made. The caller waits for it or gives it to the reaper.
SpawnResult SpawnWithFiles(const Command& command, int input, int output);

struct CommandOutput {
    SpawnResult start;
    int exitStatus = -1;   // the exit code, or -1 when it did not exit normally
    bool timedOut = false; // killed (with all it started) when `limit` ran out
    std::string text;      // standard output, at most `maxBytes` of it
};

// Runs the command in a process group of its own, with standard input from /dev/null and standard
// error discarded, and returns within `limit` whatever it does, its ending included: once it has
// exited (what it started and left holding its output is ended then), or when the limit runs out,
// which ends the whole group (the last tenth of the limit, at most 50 ms, is kept for that). The
// command is reaped before the call returns; one that has not gone by the limit even though killed
// (stuck in the kernel) is left to child_reaper.h, never to stay a zombie.
CommandOutput RunForOutput(const Command& command, std::chrono::milliseconds limit,
                           std::size_t maxBytes = 65536);

} // namespace win16
