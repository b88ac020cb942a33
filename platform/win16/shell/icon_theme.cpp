// SHELL: icon names looked up in the desktop's icon themes.
#include "shell/icon_theme.h"

#include "shell/key_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace win16 {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> extensions{".png", ".svg", ".xpm"};
constexpr std::size_t maxFolders = 4096;
constexpr int maxInheritDepth = 16;

enum class SizeRule { Fixed, Scaled, Threshold };

// One size folder of a theme, as its index.theme describes it.
struct ThemeFolder {
    std::string subdir;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
    SizeRule rule = SizeRule::Threshold;

    bool matches(int wanted) const {
        if (scale != 1) return false;
        switch (rule) {
        case SizeRule::Fixed:
            return wanted == size;
        case SizeRule::Scaled:
            return minSize <= wanted && wanted <= maxSize;
        case SizeRule::Threshold:
            return size - threshold <= wanted && wanted <= size + threshold;
        }
        return false;
    }
    long distance(int wanted) const {
        long low = long{size} * scale;
        long high = low;
        if (rule == SizeRule::Scaled) {
            low = long{minSize} * scale;
            high = long{maxSize} * scale;
        } else if (rule == SizeRule::Threshold) {
            low = long{size - threshold} * scale;
            high = long{size + threshold} * scale;
        }
        if (wanted < low) return low - wanted;
        if (wanted > high) return wanted - high;
        return 0;
    }
};

struct Theme {
    std::vector<ThemeFolder> folders;
    std::vector<std::string> parents;
};

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> splitList(std::string_view s, char separator) {
    std::vector<std::string> items;
    while (!s.empty()) {
        const std::size_t cut = s.find(separator);
        const std::string_view item = trim(s.substr(0, cut));
        if (!item.empty()) items.emplace_back(item);
        if (cut == std::string_view::npos) break;
        s.remove_prefix(cut + 1);
    }
    return items;
}

// A single file or folder name: no way to climb out of the folder it is looked for in.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// A theme's size folder: relative, and every step of it a plain name.
bool isSafeSubdir(std::string_view subdir) {
    if (subdir.empty() || subdir.front() == '/') return false;
    for (const std::string& step : splitList(subdir, '/'))
        if (!isPlainName(step)) return false;
    return subdir.find("//") == std::string_view::npos;
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

constexpr std::string_view themeGroup = "Icon Theme";

// The lists of an index.theme are separated by commas, often with blanks after them.
std::vector<std::string> indexList(const KeyFile& index, std::string_view group, std::string_view key) {
    std::vector<std::string> items;
    for (const std::string& item : index.list(group, key, ','))
        if (const std::string_view trimmed = trim(item); !trimmed.empty()) items.emplace_back(trimmed);
    return items;
}

Theme themeFromIndex(const KeyFile& index) {
    Theme theme;
    if (!index.hasGroup(themeGroup)) return theme;
    theme.parents = indexList(index, themeGroup, "Inherits");
    for (const std::string& subdir : indexList(index, themeGroup, "Directories")) {
        if (theme.folders.size() == maxFolders) break;
        if (!index.hasGroup(subdir) || !isSafeSubdir(subdir)) continue;
        const std::optional<int> size = index.integer(subdir, "Size");
        if (!size || *size <= 0) continue;
        ThemeFolder folder{.subdir = subdir, .size = *size};
        folder.minSize = index.integer(subdir, "MinSize").value_or(*size);
        folder.maxSize = index.integer(subdir, "MaxSize").value_or(*size);
        folder.threshold = index.integer(subdir, "Threshold").value_or(2);
        folder.scale = index.integer(subdir, "Scale").value_or(1);
        const std::optional<std::string_view> type = index.value(subdir, "Type");
        if (type == "Fixed")
            folder.rule = SizeRule::Fixed;
        else if (type == "Scaled")
            folder.rule = SizeRule::Scaled;
        theme.folders.push_back(std::move(folder));
    }
    return theme;
}

// The theme's index from the first base folder that has one that reads.
std::optional<Theme> loadTheme(const std::string& name, const std::vector<std::string>& bases) {
    for (const std::string& base : bases)
        if (const std::optional<KeyFile> index =
                ReadKeyFile((fs::path(base) / name / "index.theme").string()))
            return themeFromIndex(*index);
    return std::nullopt;
}

class ThemeSearch {
public:
    ThemeSearch(std::string icon, int size)
        : icon_(std::move(icon)), size_(size), bases_(IconBaseFolders()) {}

    // The icon in `theme` or, failing that, in its parents, depth first.
    std::optional<std::string> inTheme(const std::string& theme, int depth = 0) {
        if (depth > maxInheritDepth || !isPlainName(theme) || !visited_.insert(theme).second)
            return std::nullopt;
        const std::optional<Theme> loaded = loadTheme(theme, bases_);
        if (!loaded) return std::nullopt;
        if (std::optional<std::string> found = lookUp(theme, *loaded)) return found;
        for (const std::string& parent : loaded->parents)
            if (std::optional<std::string> found = inTheme(parent, depth + 1)) return found;
        return std::nullopt;
    }

    // The icon lying loose in a base folder (where /usr/share/pixmaps keeps them).
    std::optional<std::string> loose() const {
        for (const std::string& base : bases_)
            for (const std::string_view extension : extensions)
                if (const fs::path file = fs::path(base) / (icon_ + std::string(extension)); isFile(file))
                    return file.string();
        return std::nullopt;
    }

private:
    std::optional<std::string> lookUp(const std::string& themeName, const Theme& theme) const {
        // Themes list far more size folders than a desktop has installed: find the ones that exist
        // once, so the two passes below only look for files where there can be some.
        std::vector<fs::path> roots;
        for (const std::string& base : bases_)
            if (fs::path root = fs::path(base) / themeName; isFolder(root)) roots.push_back(std::move(root));
        std::vector<std::vector<fs::path>> present(theme.folders.size());
        for (std::size_t i = 0; i < theme.folders.size(); ++i)
            for (const fs::path& root : roots)
                if (fs::path folder = root / theme.folders[i].subdir; isFolder(folder))
                    present[i].push_back(std::move(folder));
        const auto fileIn = [&](std::size_t folder) -> std::optional<std::string> {
            for (const fs::path& path : present[folder])
                for (const std::string_view extension : extensions)
                    if (const fs::path file = path / (icon_ + std::string(extension)); isFile(file))
                        return file.string();
            return std::nullopt;
        };
        for (std::size_t i = 0; i < theme.folders.size(); ++i)
            if (theme.folders[i].matches(size_))
                if (std::optional<std::string> found = fileIn(i)) return found;
        std::optional<std::string> closest;
        long closestDistance = 0;
        for (std::size_t i = 0; i < theme.folders.size(); ++i) {
            const long distance = theme.folders[i].distance(size_);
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
    std::set<std::string> visited_;
};

// Desktop entries often name an icon with its file ending, which theme lookups do not expect.
std::string withoutImageExtension(std::string_view name) {
    for (const std::string_view extension : extensions)
        if (name.size() > extension.size() && name.ends_with(extension))
            return std::string(name.substr(0, name.size() - extension.size()));
    return std::string(name);
}

std::optional<std::string> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

void addOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

} // namespace

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    if (std::optional<std::string> home = absoluteEnv("XDG_DATA_HOME"))
        addOnce(folders, std::move(*home));
    else if (std::optional<std::string> user = absoluteEnv("HOME"))
        addOnce(folders, *user + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (std::string& folder : splitList(list, ':'))
        if (folder.front() == '/') addOnce(folders, std::move(folder));
    return folders;
}

std::vector<std::string> IconBaseFolders() {
    std::vector<std::string> bases;
    if (std::optional<std::string> home = absoluteEnv("HOME")) addOnce(bases, *home + "/.icons");
    for (const std::string& folder : DataFolders())
        addOnce(bases, folder + "/icons");
    addOnce(bases, "/usr/share/pixmaps");
    return bases;
}

std::string CurrentIconTheme() {
    const char* chosen = std::getenv("ZARVO_ICON_THEME");
    if (chosen != nullptr && isPlainName(chosen)) return chosen;
    return "Adwaita";
}

std::optional<std::string> FindIconFile(std::string_view icon, int size) {
    if (icon.find('\0') != std::string_view::npos) return std::nullopt;
    if (!icon.empty() && icon.front() == '/') {
        if (isFile(fs::path(icon))) return std::string(icon);
        return std::nullopt;
    }
    if (!isPlainName(icon)) return std::nullopt;
    ThemeSearch search(withoutImageExtension(icon), size);
    if (std::optional<std::string> found = search.inTheme(CurrentIconTheme())) return found;
    if (std::optional<std::string> found = search.inTheme("hicolor")) return found;
    return search.loose();
}

} // namespace win16
