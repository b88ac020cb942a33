// SHELL: drawings' icons, decoded apart and kept.
#include "shell/drawing_icons.h"

#include "shell/child_reaper.h"
#include "shell/drawing_decoder.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace win16 {

namespace {

// Whatever a user's themes hold, the drawings kept stay few: their launchers' icons come back to
// the same handful of files.
constexpr std::size_t maxKept = 64;

struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    long long modified;
    long long changed;
    int width;
    int height;
    auto operator<=>(const Key&) const = default;
};

struct Kept {
    bool pending = true;
    std::optional<IconImage> image;
};

struct Drawings {
    std::mutex lock;
    std::map<Key, Kept> kept;
    HWND window{};
    UINT message = 0;
};

Drawings& drawings() {
    static Drawings instance;
    return instance;
}

long long nanoseconds(const timespec& at) {
    return static_cast<long long>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

void report(const std::string& path, const DrawingOutcome& outcome) {
    if (!outcome.image)
        std::fprintf(stderr, "%s: no icon from %s: the drawing %s\n", program_invocation_short_name,
                     path.c_str(), outcome.failure.c_str());
}

void keep(const Key& key, std::optional<IconImage> image) {
    Drawings& d = drawings();
    const std::lock_guard held(d.lock);
    if (d.kept.size() >= maxKept)
        std::erase_if(d.kept, [](const auto& entry) { return !entry.second.pending; });
    d.kept[key] = Kept{false, std::move(image)};
}

} // namespace

std::optional<IconImage> DrawingIcon(const std::string& path, const struct stat& identity,
                                     std::span<const std::uint8_t> bytes, int width, int height) {
    const Key key{identity.st_dev,
                  identity.st_ino,
                  identity.st_size,
                  nanoseconds(identity.st_mtim),
                  nanoseconds(identity.st_ctim),
                  width,
                  height};
    Drawings& d = drawings();
    {
        const std::lock_guard held(d.lock);
        if (const auto found = d.kept.find(key); found != d.kept.end()) {
            if (!found->second.pending && !found->second.image) SetLastError(ERROR_BAD_FORMAT);
            return found->second.image;
        }
    }
    if (!ChildrenWatched()) {
        DrawingOutcome outcome = DecodeDrawing(bytes, width, height);
        report(path, outcome);
        keep(key, outcome.image);
        if (!outcome.image) SetLastError(ERROR_BAD_FORMAT);
        return outcome.image;
    }
    {
        const std::lock_guard held(d.lock);
        d.kept[key] = Kept{};
    }
    StartDrawingDecode(bytes, width, height, [key, path](DrawingOutcome outcome) {
        report(path, outcome);
        keep(key, outcome.image);
        PostIconArrival();
    });
    return std::nullopt;
}

void PostIconArrival() {
    Drawings& d = drawings();
    HWND window{};
    UINT message = 0;
    {
        const std::lock_guard held(d.lock);
        window = d.window;
        message = d.message;
    }
    if (window != HWND{}) PostMessage(window, message, 0, 0);
}

/***********************************************************************
 *  SetIconArrivalMessage
 *
 * Not of the original platform, which decoded icons in the caller: names the window and the message
 * that tell it a drawing's icon has arrived, so that ExtractIcon gives it now.
 */
void SetIconArrivalMessage(HWND window, UINT message) {
    Drawings& d = drawings();
    const std::lock_guard held(d.lock);
    d.window = window;
    d.message = message;
}

} // namespace win16
