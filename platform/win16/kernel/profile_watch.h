// Keeps the process's copy of each settings file current. A thread of the settings layer watches the
// folder of every file the copy holds (inotify on the folder, since a file is replaced by a rename),
// or looks at the file every second where inotify cannot see (network and FUSE file systems, told by
// the file system's type), reads a file that another program changed again, and tells the program
// through its message loop (SetProfileChangeMessage). The program's own commits change nothing there:
// the copy already holds what they wrote.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace win16::profile {

// Watches `path` from now on (a file the copy holds, or the name a program gave a file that may be a
// link); the watch thread looks at it once more as soon as it watches it. Never waits.
void Watch(const std::filesystem::path& path);

// Waits until the watch thread has dealt with every change that the kernel had reported by now, and
// has looked once at each file it polls: false when that took longer than `patience`. For tests and
// benches; the program never waits for the file system.
bool CatchUp(std::chrono::milliseconds patience = std::chrono::seconds(10));

// Tells the program that a file in the copy holds another program's change (one that our writer
// found and kept when it committed over it).
void AnnounceChange();

// How many times a file in the copy was found changed by another program and read again.
std::uint64_t ChangesSeen();

// Polls every folder watched from now on, as on a file system that inotify cannot see (and stops
// that for `false`). For tests and benches.
void PollEverywhere(bool on);

// How often a polled file is looked at.
inline constexpr std::chrono::milliseconds kPollInterval{1000};

} // namespace win16::profile
