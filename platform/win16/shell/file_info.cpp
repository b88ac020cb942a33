#include "shell/file_info.h"

#include "kernel/codepage.h"
#include "shell/key_file.h"
#include "win16.h"

#include <cstring>
#include <mutex>
#include <optional>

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

// The name a file manager shows: a desktop entry's Name in the display locale, else the file's name.
std::optional<std::string> displayName(const std::string& path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    const std::size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    if (name.size() > 8 && name.ends_with(".desktop"))
        if (const std::optional<KeyFile> entry = ReadKeyFile(path))
            if (std::optional<std::string> shown =
                    entry->localeString("Desktop Entry", "Name", chosenLocale());
                shown && !shown->empty())
                return shown;
    return name;
}

} // namespace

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
 * code page; the rest of the structure is zeroed. Fails (0) for any other flag, a relative path, a
 * name that the code page cannot hold, and a desktop entry that cannot be read and has no name.
 * A name longer than szDisplayName is cut on a whole character.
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
