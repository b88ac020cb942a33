// Where each settings file lives (the store, links, the folder, what stands at the file's name):
// worked out once, at the file's first use, and afterwards again only by the settings layer's watch
// thread, so that a read or write on the program's thread never asks the file system.
#pragma once

#include "kernel/profile_store.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace win16::profile {

// What stands where writes go.
enum class TargetKind { Missing, Regular, Folder, Other };

struct Place {
    ProfileLocation location;
    TargetKind kind = TargetKind::Missing;
    bool writable = true;    // the target, when there is one, may be written
    bool keptAsNamed = true; // the target is the file the program named (a link counts as named)
};

// Works out the place of `file` now, on the calling thread; nullopt when `file` has none (Locate).
std::optional<Place> WorkOutPlace(const std::filesystem::path& file, const ProfileEnvironment& env);

// The place of `file`. For the process's own environment it is remembered: the first use works it
// out (and waits for the file system), every later one is answered from memory, as the watch thread
// keeps it. Any other environment (a test's) is worked out at every call.
std::optional<Place> PlaceOf(const std::filesystem::path& file, const ProfileEnvironment& env);

// A remembered place, for the watch thread to look at again.
struct RememberedPlace {
    std::filesystem::path file;
    ProfileEnvironment env;
    std::optional<Place> place;
};
std::vector<RememberedPlace> RememberedPlaces();

// The watch thread's new look at `file` (remembered for `env`); whether it differs from the last.
bool UpdatePlace(const std::filesystem::path& file, const ProfileEnvironment& env,
                 std::optional<Place> place);

// Forgets every place (the API's flush): the next use works each out again.
void ForgetPlaces();

} // namespace win16::profile
