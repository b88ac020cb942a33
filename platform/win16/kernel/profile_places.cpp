// KERNEL: where each settings file lives, remembered from its first use.
#include "kernel/profile_places.h"

#include "kernel/profile_watch.h"

#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

bool SameLocation(const ProfileLocation& a, const ProfileLocation& b) {
    return a.target == b.target && a.seed == b.seed && a.defaults == b.defaults &&
           a.makeFolder == b.makeFolder;
}

bool SamePlace(const std::optional<Place>& a, const std::optional<Place>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return SameLocation(a->location, b->location) && a->kind == b->kind && a->writable == b->writable &&
           a->keptAsNamed == b->keptAsNamed;
}

// The environment's part in where a file is kept: the switches read from the process's environment.
bool SameEnvironment(const ProfileEnvironment& a, const ProfileEnvironment& b) {
    const auto userFolder = [](const ProfileEnvironment& env) {
        return env.installed ? env.installed->userFolder : std::nullopt;
    };
    return a.storeRoot == b.storeRoot && a.installed.has_value() == b.installed.has_value() &&
           userFolder(a) == userFolder(b);
}

struct Places {
    std::mutex mutex;
    std::vector<RememberedPlace> known;
};

Places& places() {
    static Places& p = []() -> Places& {
        // Never destroyed: the watch thread may look at it until the process ends.
        Places& made = *std::make_unique<Places>().release();
        // A child forked while the watch thread held the lock would wait for it for ever at its
        // first settings call.
        pthread_atfork([] { places().mutex.lock(); }, [] { places().mutex.unlock(); },
                       [] { places().mutex.unlock(); });
        return made;
    }();
    return p;
}

std::vector<RememberedPlace>::iterator Find(std::vector<RememberedPlace>& known, const fs::path& file,
                                            const ProfileEnvironment& env) {
    for (auto it = known.begin(); it != known.end(); ++it)
        if (it->file == file && SameEnvironment(it->env, env)) return it;
    return known.end();
}

} // namespace

std::optional<Place> WorkOutPlace(const fs::path& file, const ProfileEnvironment& env) {
    std::optional<ProfileLocation> location = Locate(file, env);
    if (!location) return std::nullopt;
    Place place;
    place.location = std::move(*location);
    if (struct stat info{}; ::lstat(place.location.target.c_str(), &info) == 0) {
        place.kind = S_ISREG(info.st_mode)   ? TargetKind::Regular
                     : S_ISDIR(info.st_mode) ? TargetKind::Folder
                                             : TargetKind::Other;
        if (place.kind == TargetKind::Regular && env.writable)
            place.writable = env.writable(place.location.target);
    }
    std::error_code error;
    place.keptAsNamed = fs::equivalent(fs::absolute(file, error), place.location.target, error) && !error;
    return place;
}

std::optional<Place> PlaceOf(const fs::path& file, const ProfileEnvironment& env) {
    if (!env.remembered) return WorkOutPlace(file, env);
    Places& p = places();
    {
        const std::lock_guard lock(p.mutex);
        if (const auto it = Find(p.known, file, env); it != p.known.end()) return it->place;
    }
    std::optional<Place> place = WorkOutPlace(file, env);
    {
        const std::lock_guard lock(p.mutex);
        // Another thread's first use may have come first; the first one stays, as the watch thread
        // keeps it current.
        if (const auto it = Find(p.known, file, env); it != p.known.end()) return it->place;
        p.known.push_back({file, env, place});
    }
    // A link set to another file, a folder made read-only: the watch thread works the place out again.
    // Outside the lock, which is never held while another of the settings layer's is taken (before
    // a fork each is taken in turn).
    std::error_code error;
    Watch(fs::absolute(file, error));
    return place;
}

std::vector<RememberedPlace> RememberedPlaces() {
    Places& p = places();
    const std::lock_guard lock(p.mutex);
    return p.known;
}

bool UpdatePlace(const fs::path& file, const ProfileEnvironment& env, std::optional<Place> place) {
    Places& p = places();
    const std::lock_guard lock(p.mutex);
    const auto it = Find(p.known, file, env);
    if (it == p.known.end() || SamePlace(it->place, place)) return false;
    it->place = std::move(place);
    return true;
}

void ForgetPlaces() {
    Places& p = places();
    const std::lock_guard lock(p.mutex);
    p.known.clear();
}

} // namespace win16::profile
