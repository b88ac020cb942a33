// SHELL: the index.theme files of icon themes, parsed once and kept.
#include "shell/icon_theme_index.h"

#include "kernel/plain_name.h"
#include "shell/blanks.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace win16 {

namespace {

// Enough for every theme of a desktop and its parents; a hostile tree of many themes only makes the
// cache start again, so what it holds stays small.
constexpr std::size_t maxCachedIndexes = 32;

constexpr std::string_view themeGroup = "Icon Theme";

// No icon is drawn at more pixels or scales than these; an index's numbers are held to them so that
// the sums and products of the size rules stay far from the ends of any integer type.
constexpr int maxSizeNumber = 1 << 16;
constexpr int maxScale = 64;

int sizeNumber(const KeyFile& index, std::string_view subdir, std::string_view key, int fallback) {
    return std::clamp(index.integer(subdir, key).value_or(fallback), -maxSizeNumber, maxSizeNumber);
}

// A theme's size folder: relative, and every step of it a plain name.
bool isSafeSubdir(std::string_view subdir) {
    if (subdir.empty() || subdir.front() == '/' || subdir.back() == '/') return false;
    while (!subdir.empty()) {
        const std::size_t cut = subdir.find('/');
        if (!IsPlainName(subdir.substr(0, cut))) return false;
        if (cut == std::string_view::npos) break;
        subdir.remove_prefix(cut + 1);
    }
    return true;
}

// The lists of an index.theme are separated by commas, often with blanks after them.
std::vector<std::string> indexList(const KeyFile& index, std::string_view key, std::size_t most) {
    std::vector<std::string> items;
    for (const std::string& item : index.list(themeGroup, key, ',')) {
        if (items.size() == most) break;
        if (const std::string_view trimmed = TrimBlanks(item); !trimmed.empty()) items.emplace_back(trimmed);
    }
    return items;
}

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ThemeIndex> index;
};

struct IndexCache {
    std::mutex mutex;
    std::map<std::string, CacheEntry, std::less<>> entries;
};

IndexCache& Cache() {
    static IndexCache cache;
    return cache;
}

} // namespace

bool ThemeFolder::matches(int wanted) const {
    if (scale != 1) return false;
    switch (rule) {
    case SizeRule::Fixed:
        return wanted == size;
    case SizeRule::Scaled:
        return minSize <= wanted && wanted <= maxSize;
    case SizeRule::Threshold:
        return static_cast<long long>(size) - threshold <= wanted &&
               wanted <= static_cast<long long>(size) + threshold;
    }
    return false;
}

long long ThemeFolder::distance(int wanted) const {
    using Wide = long long;
    Wide low = Wide{size} * scale;
    Wide high = low;
    if (rule == SizeRule::Scaled) {
        low = Wide{minSize} * scale;
        high = Wide{maxSize} * scale;
    } else if (rule == SizeRule::Threshold) {
        low = (Wide{size} - threshold) * scale;
        high = (Wide{size} + threshold) * scale;
    }
    if (wanted < low) return low - wanted;
    if (wanted > high) return wanted - high;
    return 0;
}

ThemeIndex ParseThemeIndex(const KeyFile& index) {
    ThemeIndex theme;
    if (!index.hasGroup(themeGroup)) return theme;
    theme.parents = indexList(index, "Inherits", maxThemeParents);
    for (const std::string& subdir : indexList(index, "Directories", maxThemeFolders)) {
        if (!index.hasGroup(subdir) || !isSafeSubdir(subdir)) continue;
        const std::optional<int> size = index.integer(subdir, "Size");
        if (!size || *size <= 0) continue;
        ThemeFolder folder{.subdir = subdir, .size = std::min(*size, maxSizeNumber)};
        folder.minSize = sizeNumber(index, subdir, "MinSize", folder.size);
        folder.maxSize = sizeNumber(index, subdir, "MaxSize", folder.size);
        folder.threshold = sizeNumber(index, subdir, "Threshold", 2);
        const int scale = index.integer(subdir, "Scale").value_or(1);
        if (scale <= 0) continue;
        folder.scale = std::min(scale, maxScale);
        const std::optional<std::string_view> type = index.value(subdir, "Type");
        if (type == "Fixed")
            folder.rule = SizeRule::Fixed;
        else if (type == "Scaled")
            folder.rule = SizeRule::Scaled;
        theme.folders.push_back(std::move(folder));
    }
    return theme;
}

CachedIndex CachedThemeIndex(const std::string& path, const FileStamp& stamp) {
    IndexCache& cache = Cache();
    {
        const std::lock_guard lock(cache.mutex);
        if (const auto kept = cache.entries.find(path);
            kept != cache.entries.end() && kept->second.stamp == stamp)
            return {kept->second.index, false};
    }
    // Read outside the lock: another thread's lookup need not wait for this file.
    std::shared_ptr<const ThemeIndex> index;
    if (const std::optional<KeyFile> file = ReadKeyFile(path))
        index = std::make_shared<const ThemeIndex>(ParseThemeIndex(*file));
    const std::lock_guard lock(cache.mutex);
    if (cache.entries.size() >= maxCachedIndexes && !cache.entries.contains(path)) cache.entries.clear();
    cache.entries.insert_or_assign(path, CacheEntry{stamp, index});
    return {index, true};
}

} // namespace win16
