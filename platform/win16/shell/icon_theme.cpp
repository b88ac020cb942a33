// SHELL: icon names looked up in the desktop's icon themes.
#include "shell/icon_theme.h"
#include "kernel/application_name.h"

#include "kernel/plain_name.h"
#include "kernel/xdg_config.h"
#include "shell/blanks.h"
#include "shell/icon_theme_index.h"
#include "shell/key_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include <sys/stat.h>

namespace win16 {

namespace {

namespace fs = std::filesystem;

// The order is a preference: within one folder a .png is taken before a .svg, and that before a
// .xpm.
constexpr std::array<std::string_view, 3> extensions{".png", ".svg", ".xpm"};
// The theme asked for has depth 0, so a chain of 17 themes is followed; an 18th marks the whole
// lookup as cut short.
constexpr int maxInheritDepth = 16;

// Items are trimmed and blank ones dropped, so "/a: :/b" split at ':' gives "/a" and "/b", and
// callers may read the first character of each item.
std::vector<std::string> splitList(std::string_view s, char separator) {
    std::vector<std::string> items;
    while (!s.empty()) {
        const std::size_t cut = s.find(separator);
        const std::string_view item = TrimBlanks(s.substr(0, cut));
        if (!item.empty()) items.emplace_back(item);
        // npos + 1 wraps to 0, so without this break the last item would be added again forever.
        if (cut == std::string_view::npos) break;
        s.remove_prefix(cut + 1);
    }
    return items;
}

// The stat calls of one lookup, counted against its limits. Once a limit is reached every later
// check fails, and the lookup is marked as cut short.
class CheckBudget {
public:
    // The limits are copied but the cost stays the caller's object, which must outlive the budget.
    // The clock starts here, so the time limit covers all that follows construction.
    CheckBudget(const IconLookupLimits& limits, IconLookupCost& cost)
        : limits_(limits), cost_(cost), deadline_(std::chrono::steady_clock::now() + limits.time) {}

    bool exhausted() const { return cost_.cutShort; }
    void cutShort() { cost_.cutShort = true; }

    // Whether one more theme may be looked in.
    bool enterTheme(std::size_t folders) {
        if (exhausted()) return false;
        // Only themes whose index was loaded get here. With a limit of 3 the fourth theme cuts the
        // lookup short; the folder count is recorded without being limited.
        if (cost_.themes == limits_.themes) {
            cutShort();
            return false;
        }
        ++cost_.themes;
        cost_.folders += folders;
        return true;
    }
    void countIndexRead() { ++cost_.indexesRead; }

    // An empty result means either that stat failed or that the budget ran out; only exhausted()
    // tells the two apart. stat follows symbolic links, so a link to a regular file passes isFile.
    std::optional<struct stat> status(const fs::path& path) {
        if (!spend()) return std::nullopt;
        struct stat found {};
        if (::stat(path.c_str(), &found) != 0) return std::nullopt;
        return found;
    }
    bool isFile(const fs::path& path) {
        const std::optional<struct stat> found = status(path);
        return found && S_ISREG(found->st_mode);
    }
    bool isFolder(const fs::path& path) {
        const std::optional<struct stat> found = status(path);
        return found && S_ISDIR(found->st_mode);
    }

private:
    bool spend() {
        if (exhausted()) return false;
        // The deadline is looked at just before a stat call, so one slow call can overrun it.
        // Reaching either limit sets the flag that makes all later checks fail at once.
        if (cost_.fileChecks >= limits_.fileChecks || std::chrono::steady_clock::now() >= deadline_) {
            cutShort();
            return false;
        }
        ++cost_.fileChecks;
        return true;
    }

    IconLookupLimits limits_;
    IconLookupCost& cost_;
    std::chrono::steady_clock::time_point deadline_;
};

// Identifies one state of an index file for the cache: a replaced or edited file normally differs
// in at least one field. Seconds are widened before scaling, so 2 s and 5 ns become 2000000005.
FileStamp stampOf(const struct stat& status) {
    return {.device = static_cast<unsigned long>(status.st_dev),
            .inode = static_cast<unsigned long>(status.st_ino),
            .size = static_cast<long long>(status.st_size),
            .modifiedNs =
                static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// Looks for one icon at one size. The visited themes are kept between calls of inTheme, so a
// second starting theme does not search again what the first one already reached.
class ThemeSearch {
public:
    ThemeSearch(std::string icon, int size, CheckBudget& budget)
        : icon_(std::move(icon)), size_(size), bases_(IconBaseFolders()), budget_(budget) {}

    // The icon in `theme` or, failing that, in its parents, depth first; each theme once.
    std::optional<std::string> inTheme(const std::string& theme, int depth = 0) {
        // Parent names come from index files and become part of a path, hence the plain-name
        // check. The visited check ends cycles such as A inheriting B inheriting A.
        if (budget_.exhausted() || !IsPlainName(theme) || visited_.contains(theme)) return std::nullopt;
        if (depth > maxInheritDepth) {
            budget_.cutShort();
            return std::nullopt;
        }
        // Marked before the index is loaded, so a theme without a readable index is not tried
        // again through another parent.
        visited_.insert(theme);
        const std::shared_ptr<const ThemeIndex> index = loadIndex(theme);
        if (!index || !budget_.enterTheme(index->folders.size())) return std::nullopt;
        if (std::optional<std::string> found = lookUp(theme, *index)) return found;
        // The first parent's whole ancestry is searched before the second parent. The local shared
        // pointer keeps this list alive during the recursion.
        for (const std::string& parent : index->parents)
            if (std::optional<std::string> found = inTheme(parent, depth + 1)) return found;
        return std::nullopt;
    }

    // The icon lying loose in a base folder (where /usr/share/pixmaps keeps them).
    std::optional<std::string> loose() {
        // Folder order outranks file type: a .xpm in an earlier base folder wins over a .png in a
        // later one. The size plays no part.
        for (const std::string& base : bases_)
            for (const std::string_view extension : extensions)
                if (const fs::path file = fs::path(base) / (icon_ + std::string(extension));
                    budget_.isFile(file))
                    return file.string();
        return std::nullopt;
    }

private:
    // The theme's index from the first base folder that has one that reads.
    std::shared_ptr<const ThemeIndex> loadIndex(const std::string& theme) {
        for (const std::string& base : bases_) {
            const std::string path = (fs::path(base) / theme / "index.theme").string();
            const std::optional<struct stat> status = budget_.status(path);
            if (!status || !S_ISREG(status->st_mode)) continue;
            // The stamp comes from the stat just made, so finding the index and checking its
            // cached copy cost a single file check.
            CachedIndex cached = CachedThemeIndex(path, stampOf(*status));
            if (cached.read) budget_.countIndexRead();
            if (cached.index) return std::move(cached.index);
        }
        return nullptr;
    }

    // Tries the folders that match the size, then the nearest one that holds the icon. As inTheme
    // stops at the first result, a near size in this theme beats an exact size in its parent.
    std::optional<std::string> lookUp(const std::string& themeName, const ThemeIndex& theme) {
        // Themes list far more size folders than a desktop has installed: find the ones that exist
        // once, so the two passes below only look for files where there can be some.
        std::vector<fs::path> roots;
        for (const std::string& base : bases_)
            if (fs::path root = fs::path(base) / themeName; budget_.isFolder(root))
                roots.push_back(std::move(root));
        // present[i] belongs to theme.folders[i] and keeps the order of the base folders, so the
        // user's copy of a folder is searched first. Two roots and 100 listed folders cost 200
        // checks here.
        std::vector<std::vector<fs::path>> present(theme.folders.size());
        for (std::size_t i = 0; i < theme.folders.size(); ++i)
            for (const fs::path& root : roots)
                if (fs::path folder = root / theme.folders[i].subdir; budget_.isFolder(folder))
                    present[i].push_back(std::move(folder));
        const auto fileIn = [&](std::size_t folder) -> std::optional<std::string> {
            for (const fs::path& path : present[folder])
                for (const std::string_view extension : extensions)
                    if (const fs::path file = path / (icon_ + std::string(extension)); budget_.isFile(file))
                        return file.string();
            return std::nullopt;
        };
        for (std::size_t i = 0; i < theme.folders.size(); ++i)
            if (theme.folders[i].matches(size_))
                if (std::optional<std::string> found = fileIn(i)) return found;
        std::optional<std::string> closest;
        long long closestDistance = 0;
        for (std::size_t i = 0; i < theme.folders.size(); ++i) {
            const long long distance = theme.folders[i].distance(size_);
            // Skipping equal distances keeps the earlier folder and saves its file checks: if the
            // icon is found at distances 16 and then 8, another folder at 8 is not searched.
            if (closest && distance >= closestDistance) continue;
            if (std::optional<std::string> found = fileIn(i)) {
                closest = std::move(found);
                closestDistance = distance;
            }
        }
        return closest;
    }

    std::string icon_;
    int size_;
    std::vector<std::string> bases_;
    CheckBudget& budget_;
    std::set<std::string> visited_;
};

// Desktop entries often name an icon with its file ending, which theme lookups do not expect.
std::string withoutImageExtension(std::string_view name) {
    // Removes one ending at most: "a.png" gives "a", "a.png.svg" gives "a.png", and ".png" alone
    // stays. Other dots are kept, so "org.app.Name" is unchanged.
    for (const std::string_view extension : extensions)
        if (name.size() > extension.size() && name.ends_with(extension))
            return std::string(name.substr(0, name.size() - extension.size()));
    return std::string(name);
}

std::optional<std::string> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as absent, so callers move on to their fallback.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// Keeps the first position of a repeated item. The comparison is by text, so "/a" and "/a/" are
// two items.
void addOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

struct Announcement {
    std::mutex lock;
    std::optional<std::string> name;
};

Announcement& announcement() {
    static Announcement kept;
    return kept;
}

std::optional<std::string> announcedTheme() {
    Announcement& a = announcement();
    const std::lock_guard guard(a.lock);
    // The name is copied while the lock is held, so the caller's string is unaffected by a later
    // announcement.
    return a.name;
}

// The first plain value of `group`/`key` in the key files `files` of each configuration folder, the
// user's folder first.
std::optional<std::string> chosenIn(std::initializer_list<std::string_view> files, std::string_view group,
                                    std::string_view key) {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> home = ConfigHome()) folders.push_back(std::move(*home));
    for (fs::path& folder : ConfigDirs())
        folders.push_back(std::move(folder));
    // Folders come before files: a gtk-4.0 setting in the user's folder wins over a gtk-3.0 one in
    // a system folder. A value that is not a plain name is passed over and the search goes on.
    for (const fs::path& folder : folders)
        for (const std::string_view file : files)
            if (const std::optional<KeyFile> settings = ReadKeyFile((folder / file).string()))
                if (std::optional<std::string> name = settings->string(group, key);
                    name && IsPlainName(*name))
                    return name;
    return std::nullopt;
}

} // namespace

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    if (std::optional<std::string> home = absoluteEnv("XDG_DATA_HOME"))
        addOnce(folders, std::move(*home));
    else if (std::optional<std::string> user = absoluteEnv("HOME"))
        addOnce(folders, *user + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset. One that holds only relative folders does not bring the
    // defaults back; its entries are just dropped.
    const std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (std::string& folder : splitList(list, ':'))
        if (folder.front() == '/') addOnce(folders, std::move(folder));
    return folders;
}

// With HOME=/home/u and no XDG variables the order is /home/u/.icons, /home/u/.local/share/icons,
// /usr/local/share/icons, /usr/share/icons, /usr/share/pixmaps. Earlier folders win in the
// searches.
std::vector<std::string> IconBaseFolders() {
    std::vector<std::string> bases;
    if (std::optional<std::string> home = absoluteEnv("HOME")) addOnce(bases, *home + "/.icons");
    for (const std::string& folder : DataFolders())
        addOnce(bases, folder + "/icons");
    addOnce(bases, "/usr/share/pixmaps");
    return bases;
}

void SetAnnouncedIconTheme(std::optional<std::string> name) {
    Announcement& a = announcement();
    const std::lock_guard guard(a.lock);
    // nullopt withdraws the announcement, and CurrentIconTheme falls back to the configuration
    // files.
    a.name = std::move(name);
}

// The switch outranks the announced theme, then come the KDE and GTK settings. A name that is not
// plain is skipped in favour of the next source.
std::string CurrentIconTheme() {
    if (const char* chosen = GetSwitch("ICON_THEME"); chosen != nullptr && IsPlainName(chosen)) return chosen;
    if (std::optional<std::string> announced = announcedTheme(); announced && IsPlainName(*announced))
        return *announced;
    if (std::optional<std::string> kde = chosenIn({"kdeglobals"}, "Icons", "Theme")) return *kde;
    if (std::optional<std::string> gtk =
            chosenIn({"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"}, "Settings", "gtk-icon-theme-name"))
        return *gtk;
    return "Adwaita";
}

std::optional<std::string> FindIconFile(std::string_view icon, int size, const IconLookupLimits& limits,
                                        IconLookupCost& cost) {
    // Must come before the budget is used: a cut-short flag left from an earlier lookup would make
    // each check fail.
    cost = {};
    // stat would stop reading at the NUL and check another path than the one returned.
    if (icon.find('\0') != std::string_view::npos) return std::nullopt;
    CheckBudget budget(limits, cost);
    if (!icon.empty() && icon.front() == '/') {
        // An absolute path is taken as it stands, whatever its size or file type, but its check
        // still counts against the limits.
        if (budget.isFile(fs::path(icon))) return std::string(icon);
        return std::nullopt;
    }
    if (!IsPlainName(icon)) return std::nullopt;
    ThemeSearch search(withoutImageExtension(icon), size, budget);
    std::optional<std::string> found = search.inTheme(CurrentIconTheme());
    // Returns at once when the current theme already led here through its parents.
    if (!found) found = search.inTheme("hicolor");
    if (!found) found = search.loose();
    // A nearer size or an earlier theme may lie behind the limit that was reached.
    if (budget.exhausted()) return std::nullopt;
    return found;
}

std::optional<std::string> FindIconFile(std::string_view icon, int size) {
    // The cost is dropped, so callers of this form cannot tell a lookup that was cut short from a
    // missing icon.
    IconLookupCost cost;
    return FindIconFile(icon, size, IconLookupLimits{}, cost);
}

} // namespace win16
