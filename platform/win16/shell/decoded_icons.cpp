// SHELL: icons of encoded images, decoded apart and kept.
#include "shell/decoded_icons.h"

#include "shell/child_reaper.h"
#include "shell/image_decoder.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace win16 {

namespace {

// Whatever a user's themes hold, the images kept stay few: their launchers' icons come back to
// the same handful of files, and each is kept at the size shown.
constexpr std::size_t maxKept = 256;

struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    long long modified;
    long long changed;
    std::uint64_t offset;
    std::uint64_t length; // what is there decides its kind of image, so the kind is not kept
    int width;
    int height;
    auto operator<=>(const Key&) const = default;
};

struct Kept {
    bool pending = true;
    std::optional<IconImage> image;
};

struct Icons {
    std::mutex lock;
    std::map<Key, Kept> kept;
    HWND window{};
    UINT message = 0;
};

Icons& icons() {
    static Icons instance;
    return instance;
}

long long nanoseconds(const timespec& at) {
    return static_cast<long long>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

void report(const std::string& name, const DecodeOutcome& outcome) {
    if (!outcome.image)
        std::fprintf(stderr, "%s: no icon from %s: the image %s\n", program_invocation_short_name,
                     name.c_str(), outcome.failure.c_str());
}

void keep(const Key& key, DecodeOutcome outcome) {
    Icons& i = icons();
    const std::lock_guard held(i.lock);
    if (i.kept.size() >= maxKept)
        std::erase_if(i.kept, [](const auto& entry) { return !entry.second.pending; });
    i.kept[key] = Kept{false, std::move(outcome.image)};
}

DecodedIcon stateOf(const Kept& kept) {
    if (kept.pending) return {IconDecoding::Pending, std::nullopt};
    if (!kept.image) return {IconDecoding::Failed, std::nullopt};
    return {IconDecoding::Decoded, kept.image};
}

std::optional<DecodedIcon> found(const Key& key) {
    Icons& i = icons();
    const std::lock_guard held(i.lock);
    const auto at = i.kept.find(key);
    if (at == i.kept.end()) return std::nullopt;
    return stateOf(at->second);
}

Key keyOf(const ImageOrigin& origin, std::uint64_t length, int width, int height) {
    const struct stat& identity = origin.identity;
    return {identity.st_dev,
            identity.st_ino,
            identity.st_size,
            nanoseconds(identity.st_mtim),
            nanoseconds(identity.st_ctim),
            origin.offset,
            length,
            width,
            height};
}

} // namespace

std::optional<DecodedIcon> KeptImage(const ImageOrigin& origin, std::uint64_t length, int width, int height) {
    return found(keyOf(origin, length, width, height));
}

DecodedIcon DecodedImage(JobKind kind, const ImageOrigin& origin, ByteSpan bytes, int width, int height) {
    const Key key = keyOf(origin, bytes.size(), width, height);
    if (const std::optional<DecodedIcon> known = found(key)) return *known;
    {
        Icons& i = icons();
        const std::lock_guard held(i.lock);
        i.kept[key] = Kept{};
    }
    const std::string name = origin.offset == 0
                                 ? origin.name
                                 : origin.name + " (the image at byte " + std::to_string(origin.offset) + ")";
    const bool watched = ChildrenWatched();
    QueueDecode(kind, bytes, width, height, [key, name, watched](DecodeOutcome outcome) {
        report(name, outcome);
        keep(key, std::move(outcome));
        if (watched) PostIconArrival();
    });
    if (!watched)
        AwaitDecodes([&key] { return found(key).value_or(DecodedIcon{}).state != IconDecoding::Pending; },
                     std::chrono::steady_clock::now() + decoderWaitTime);
    return found(key).value_or(DecodedIcon{IconDecoding::Failed, std::nullopt});
}

void PostIconArrival() {
    Icons& i = icons();
    HWND window{};
    UINT message = 0;
    {
        const std::lock_guard held(i.lock);
        window = i.window;
        message = i.message;
    }
    if (window != HWND{}) PostMessage(window, message, 0, 0);
}

/***********************************************************************
 *  SetIconArrivalMessage
 *
 * Not of the original platform, which decoded icons in the caller: names the window and the message
 * that tell it an image's icon has arrived, so that ExtractIcon gives it now.
 */
void SetIconArrivalMessage(HWND window, UINT message) {
    Icons& i = icons();
    const std::lock_guard held(i.lock);
    i.window = window;
    i.message = message;
}

} // namespace win16
