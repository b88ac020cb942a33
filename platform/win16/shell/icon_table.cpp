// USER: the icon handle table.
#include "shell/icons.h"

#include <functional>
#include <memory>
#include <mutex>
#include <queue>

namespace win16 {

namespace {

// 0 means "no icon" and 1 is ExtractIcon's "not a program, library or icon file": never handed out.
constexpr WORD firstHandle = 2;
constexpr std::size_t handleCount = 0x10000;

struct IconTable {
    // Slot i holds the image of handle i; images live on the heap so that the pointers that
    // GetIconImage hands out survive the slot vector growing.
    std::vector<std::unique_ptr<const IconImage>> slots =
        std::vector<std::unique_ptr<const IconImage>>(firstHandle);
    // Freed handles, lowest first, are reused before the table grows.
    std::priority_queue<WORD, std::vector<WORD>, std::greater<>> freed;
    std::mutex lock;
};

IconTable& table() {
    static IconTable instance;
    return instance;
}

bool wellFormed(const IconImage& image) {
    if (image.width < 1 || image.height < 1) return false;
    const auto area = static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
    return area == image.pixels.size();
}

} // namespace

/***********************************************************************
 *  CreateIconFromImage  (CreateIconIndirect)
 *
 * Kept on purpose: handles are 16-bit numbers from 2 up, since 0 and 1 are ExtractIcon's answers
 * for no icon and no icon file; a destroyed handle's number is handed out again.
 */
HICON CreateIconFromImage(IconImage image) {
    if (!wellFormed(image)) return HICON{};
    auto owned = std::make_unique<const IconImage>(std::move(image));
    IconTable& t = table();
    std::lock_guard guard(t.lock);
    if (!t.freed.empty()) {
        const WORD handle = t.freed.top();
        t.freed.pop();
        t.slots[handle] = std::move(owned);
        return HICON{handle};
    }
    if (t.slots.size() >= handleCount) return HICON{};
    t.slots.push_back(std::move(owned));
    return HICON{static_cast<WORD>(t.slots.size() - 1)};
}

const IconImage* GetIconImage(HICON icon) {
    const auto handle = static_cast<WORD>(icon);
    IconTable& t = table();
    std::lock_guard guard(t.lock);
    if (handle < firstHandle || handle >= t.slots.size()) return nullptr;
    return t.slots[handle].get();
}

/***********************************************************************
 *  DestroyIcon
 *
 * Frees a live icon handle, whose number may then be handed out again. FALSE for 0, for ExtractIcon's
 * 1 and for a handle that is not live, as USER answers an invalid handle.
 */
BOOL DestroyIcon(HICON icon) {
    const auto handle = static_cast<WORD>(icon);
    IconTable& t = table();
    std::unique_ptr<const IconImage> released;
    {
        std::lock_guard guard(t.lock);
        if (handle < firstHandle || handle >= t.slots.size() || !t.slots[handle]) return FALSE;
        released = std::move(t.slots[handle]);
        t.freed.push(handle);
    }
    return TRUE;
}

} // namespace win16
