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

// A decode that a busy machine starved is no verdict on the drawing: the next request decodes it
// again, up to this many times in all, so a drawing that stalls its decoder is not decoded forever.
constexpr int maxDecodes = 3;

struct Kept {
    bool pending = true;
    std::optional<IconImage> image;
    int decodes = 1;
    bool again = false; // starved: decode again when asked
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

void keep(const Key& key, DrawingOutcome outcome) {
    Drawings& d = drawings();
    const std::lock_guard held(d.lock);
    const auto found = d.kept.find(key);
    const int decodes = found != d.kept.end() ? found->second.decodes : 1;
    if (d.kept.size() >= maxKept)
        std::erase_if(d.kept, [](const auto& entry) { return !entry.second.pending; });
    d.kept[key] = Kept{false, std::move(outcome.image), decodes, outcome.busy && decodes < maxDecodes};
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
        if (const auto found = d.kept.find(key); found != d.kept.end() && !found->second.again) {
            if (!found->second.pending && !found->second.image) SetLastError(ERROR_BAD_FORMAT);
            return found->second.image;
        }
    }
    if (!ChildrenWatched()) {
        {
            const std::lock_guard held(d.lock);
            if (const auto found = d.kept.find(key); found != d.kept.end()) ++found->second.decodes;
        }
        DrawingOutcome outcome = DecodeDrawing(bytes, width, height);
        report(path, outcome);
        const std::optional<IconImage> image = outcome.image;
        keep(key, std::move(outcome));
        if (!image) SetLastError(ERROR_BAD_FORMAT);
        return image;
    }
    {
        const std::lock_guard held(d.lock);
        Kept& entry = d.kept[key];
        entry = Kept{true, std::nullopt, entry.again ? entry.decodes + 1 : 1, false};
    }
    StartDrawingDecode(bytes, width, height, [key, path](DrawingOutcome outcome) {
        report(path, outcome);
        keep(key, std::move(outcome));
        // Also after a starved decode: the window asks again, and the drawing gets another decode
        // (keep() counts them).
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
