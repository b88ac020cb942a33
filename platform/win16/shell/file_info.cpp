#include "shell/file_info.h"

#include "kernel/codepage.h"
#include "shell/child_reaper.h"
#include "shell/key_file.h"
#include "win16.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace win16 {

namespace {

struct DisplayLocale {
    std::mutex lock;
    std::string locale;
};

DisplayLocale& displayLocale() {
    static DisplayLocale kept;
    return kept;
}

std::string chosenLocale() {
    DisplayLocale& d = displayLocale();
    const std::lock_guard guard(d.lock);
    return d.locale.empty() ? MessagesLocale() : d.locale;
}

// A desktop entry's Name in `locale`, when it has a name.
std::optional<std::string> entryName(const std::string& path, const std::string& locale) {
    if (const std::optional<KeyFile> entry = ReadKeyFile(path))
        if (std::optional<std::string> shown = entry->localeString("Desktop Entry", "Name", locale);
            shown && !shown->empty())
            return shown;
    return std::nullopt;
}

// The version of a file that a name was read from: a file changed, replaced or gone is read again.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0, changed = 0; // nanoseconds
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> identityOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return Identity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                    nanoseconds(info.st_ctim)};
}

struct KeptName {
    std::string locale;
    std::optional<Identity> identity;
    std::optional<std::string> name;
};

// The names of desktop entries, read on a thread of their own where an event loop runs: the
// caller is answered with what is kept and never waits for a file system (a slow or hung mount,
// a network home), and each ask has the kept name checked against the file again there.
struct Names {
    std::mutex lock;
    std::condition_variable wake, settled;
    std::map<std::string, KeptName> kept;
    std::deque<std::string> asked;
    bool reading = false;
    pid_t readerOf = 0; // the process whose thread reads: a forked child has none of its own yet
    HWND window{};
    UINT message = 0;
};

std::shared_ptr<Names>& names() {
    static std::shared_ptr<Names> kept = std::make_shared<Names>();
    return kept;
}

// One name checked and, where its file or the locale changed, read again; the window is told when
// what it shows has changed.
void readNames(const std::shared_ptr<Names>& n) {
    for (;;) {
        std::unique_lock held(n->lock);
        n->wake.wait(held, [&] { return !n->asked.empty(); });
        const std::string path = std::move(n->asked.front());
        n->asked.pop_front();
        n->reading = true;
        const KeptName before = n->kept[path];
        held.unlock();

        const std::string locale = chosenLocale();
        KeptName now{locale, identityOf(path), std::nullopt};
        const bool same = before.locale == locale && before.identity && before.identity == now.identity;
        if (same)
            now.name = before.name;
        else if (now.identity)
            now.name = entryName(path, locale);

        held.lock();
        const bool changed = now.name != before.name;
        n->kept[path] = std::move(now);
        n->reading = false;
        const HWND window = n->window;
        const UINT message = n->message;
        if (n->asked.empty()) n->settled.notify_all();
        held.unlock();
        if (changed && window != HWND{}) PostMessage(window, message, 0, 0);
    }
}

// What is kept of the entry at `path` for `locale`; the file is looked at again off the caller.
std::optional<std::string> keptEntryName(const std::string& path, const std::string& locale) {
    const std::shared_ptr<Names>& n = names();
    const std::lock_guard held(n->lock);
    if (std::find(n->asked.begin(), n->asked.end(), path) == n->asked.end()) {
        n->asked.push_back(path);
        n->wake.notify_one();
    }
    if (n->readerOf != getpid()) {
        std::thread([n] { readNames(n); }).detach();
        n->readerOf = getpid();
        n->reading = false;
    }
    const auto found = n->kept.find(path);
    if (found == n->kept.end() || found->second.locale != locale) return std::nullopt;
    return found->second.name;
}

// The name a file manager shows: a desktop entry's Name in the display locale, else the file's name.
std::optional<std::string> displayName(const std::string& path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    const std::size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    if (name.size() > 8 && name.ends_with(".desktop")) {
        const std::string locale = chosenLocale();
        std::optional<std::string> shown =
            ChildrenWatched() ? keptEntryName(path, locale) : entryName(path, locale);
        if (shown) return shown;
    }
    return name;
}

} // namespace

void AwaitDisplayNames() {
    const std::shared_ptr<Names>& n = names();
    std::unique_lock held(n->lock);
    n->settled.wait(held, [&] { return n->asked.empty() && !n->reading; });
}

/***********************************************************************
 *  SetDisplayNameMessage
 *
 * Not of the original platform, whose shell read the file in the caller: names the window and the
 * message (wParam and lParam 0) that is posted when a display name that SHGetFileInfo gave from
 * what it keeps has changed, for the caller to ask again. A null window stops the messages.
 */
void SetDisplayNameMessage(HWND window, UINT message) {
    const std::shared_ptr<Names>& n = names();
    const std::lock_guard held(n->lock);
    n->window = window;
    n->message = message;
}

void SetDisplayLocale(std::string locale) {
    DisplayLocale& d = displayLocale();
    const std::lock_guard guard(d.lock);
    d.locale = std::move(locale);
}

/***********************************************************************
 *           SHGetFileInfo   (SHELL32)
 *
 * Only SHGFI_DISPLAYNAME is answered: szDisplayName gets the name that the desktop shows for the
 * file (a desktop entry's Name, in the program's language, else the file's own name), in the active
 * code page; the rest of the structure is zeroed. Where an event loop runs (ChildrenWatched) the
 * entry is read on a thread of its own and the caller gets the name last read (the file's own name
 * at first); SetDisplayNameMessage's message says when that has changed. Fails (0) for any other flag, a
 * relative path, a name that the code page cannot hold, and a desktop entry that cannot be read and has no
 * name. A name longer than szDisplayName is cut on a whole character.
 */
DWORD SHGetFileInfo(LPCSTR path, DWORD /*attributes*/, SHFILEINFO* info, UINT size, UINT flags) {
    if (path == nullptr || info == nullptr || size < sizeof(SHFILEINFO) || flags != SHGFI_DISPLAYNAME)
        return 0;
    *info = SHFILEINFO{};
    const std::optional<std::string> utf8 = ToUtf8(path);
    if (!utf8) return 0;
    const std::optional<std::string> name = displayName(*utf8);
    if (!name) return 0;
    std::optional<std::string> shown = FromUtf8(*name);
    if (!shown) return 0;
    const std::size_t length = WholeCutLength(ActiveCodePage(), *shown, sizeof(info->szDisplayName) - 1);
    std::memcpy(info->szDisplayName, shown->data(), length);
    return 1;
}

} // namespace win16
