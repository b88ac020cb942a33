// SHELL: icons of ELF programs.
#include "shell/elf_icons.h"

#include "shell/desktop_entry.h"
#include "shell/icon_theme.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace win16 {

namespace {

constexpr std::uint8_t elfClass32 = 1;
constexpr std::uint8_t elfClass64 = 2;
constexpr std::uint8_t elfDataLittle = 1;
constexpr std::uint8_t elfDataBig = 2;
constexpr std::uint32_t shtNobits = 8;
constexpr std::uint16_t shnXindex = 0xFFFF; // the string-table index is in section 0's sh_link
constexpr std::uint64_t maxSections = 0x10000;

// Where the fields of the file header and of a section header are in either class.
struct ElfLayout {
    bool is64;
    std::uint64_t sectionHeaderSize;

    std::uint64_t shoffAt() const { return is64 ? 0x28 : 0x20; }
    std::uint64_t shentsizeAt() const { return is64 ? 0x3A : 0x2E; }
    std::uint64_t shnumAt() const { return is64 ? 0x3C : 0x30; }
    std::uint64_t shstrndxAt() const { return is64 ? 0x3E : 0x32; }
    std::uint64_t offsetAt() const { return is64 ? 24 : 16; }
    std::uint64_t sizeAt() const { return is64 ? 32 : 20; }
    std::uint64_t linkAt() const { return is64 ? 40 : 24; }
};

struct SectionTable {
    const ByteReader& file;
    const ElfLayout& layout;
    std::uint64_t offset;
    std::uint64_t entrySize;
    std::uint64_t count;

    std::uint64_t at(std::uint64_t index) const { return offset + index * entrySize; }
    std::uint64_t word(std::uint64_t index, std::uint64_t field) const {
        return layout.is64 ? file.u64(at(index) + field) : file.u32(at(index) + field);
    }
    std::uint32_t type(std::uint64_t index) const { return file.u32(at(index) + 4); }
    std::uint32_t name(std::uint64_t index) const { return file.u32(at(index)); }

    // The contents of a section, when they lie in the file.
    std::optional<ByteSpan> contents(std::uint64_t index) const {
        if (type(index) == shtNobits) return std::nullopt;
        return file.sub(word(index, layout.offsetAt()), word(index, layout.sizeAt()));
    }
};

bool namedAs(ByteSpan strings, std::uint32_t offset, std::string_view name) {
    if (offset >= strings.size()) return false;
    const ByteSpan rest = strings.subspan(offset);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) return false; // unterminated: not a name
    return std::equal(rest.begin(), end, name.begin(), name.end(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

// ---- Desktop entries that start a program ----------------------------------------------------------

namespace fs = std::filesystem;

constexpr int maxFolderDepth = 4;
constexpr std::size_t maxEntries = 20000;

std::optional<std::string> realPath(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error) return std::nullopt;
    return real.string();
}

// A bare program name the way a launcher finds it: the first executable file of that name in PATH.
std::optional<std::string> inSearchPath(const std::string& name, std::string_view searchPath) {
    while (!searchPath.empty()) {
        const std::size_t cut = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, cut);
        searchPath.remove_prefix(cut == std::string_view::npos ? searchPath.size() : cut + 1);
        if (folder.empty() || folder.front() != '/') continue; // never the current folder
        const fs::path candidate = fs::path(folder) / name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return realPath(candidate);
    }
    return std::nullopt;
}

// The real path of the program that an entry's Exec line starts. "env NAME=value program" lines
// start the program after the assignments.
std::optional<std::string> launchedProgram(const DesktopEntry& entry, const std::string& location,
                                           std::string_view searchPath) {
    const std::optional<std::vector<std::string>> arguments = ExecArguments(entry, location, "");
    if (!arguments || arguments->empty()) return std::nullopt;
    auto program = arguments->begin();
    if (*program == "env" || *program == "/usr/bin/env") {
        ++program;
        while (program != arguments->end() &&
               (program->find('=') != std::string::npos || program->starts_with('-')))
            ++program;
        if (program == arguments->end()) return std::nullopt;
    }
    if (program->empty()) return std::nullopt;
    if (program->find('/') == std::string::npos) return inSearchPath(*program, searchPath);
    if (program->front() != '/') return std::nullopt;
    return realPath(*program);
}

struct FolderStamp {
    std::string folder;
    bool present = false;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
};

FolderStamp stampOf(const std::string& folder) {
    FolderStamp stamp{folder};
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        stamp.present = true;
        stamp.seconds = info.st_mtim.tv_sec;
        stamp.nanoseconds = info.st_mtim.tv_nsec;
    }
    return stamp;
}

// Which program each desktop entry starts, with the folders it was read from and their times, so
// that a later look-up can tell whether it must read them again.
class LauncherIndex {
public:
    std::optional<std::string> iconOf(const std::string& program) {
        const std::optional<std::string> real = realPath(program);
        if (!real) return std::nullopt;
        std::lock_guard guard(lock_);
        const char* path = std::getenv("PATH");
        const std::string searchPath = path != nullptr ? path : "";
        const std::vector<std::string> roots = applicationFolders();
        if (!fresh(roots, searchPath)) rebuild(roots, searchPath);
        const auto it = iconByProgram_.find(*real);
        if (it == iconByProgram_.end()) return std::nullopt;
        return it->second;
    }

private:
    static std::vector<std::string> applicationFolders() {
        std::vector<std::string> roots;
        for (const std::string& data : DataFolders())
            roots.push_back(data + "/applications");
        return roots;
    }

    bool fresh(const std::vector<std::string>& roots, const std::string& searchPath) const {
        if (!built_ || roots != roots_ || searchPath != searchPath_) return false;
        return std::all_of(stamps_.begin(), stamps_.end(),
                           [](const FolderStamp& stamp) { return stampOf(stamp.folder) == stamp; });
    }

    void rebuild(const std::vector<std::string>& roots, const std::string& searchPath) {
        roots_ = roots;
        searchPath_ = searchPath;
        stamps_.clear();
        iconByProgram_.clear();
        std::set<std::string> ids;
        std::size_t read = 0;
        for (const std::string& root : roots)
            scan(root, "", 0, ids, read);
        built_ = true;
    }

    // Desktop IDs are the paths below the applications folder with '-' for '/'; the first folder
    // to have an ID owns it, even when its entry is hidden or starts something else.
    void scan(const std::string& folder, const std::string& prefix, int depth, std::set<std::string>& ids,
              std::size_t& read) {
        stamps_.push_back(stampOf(folder));
        if (!stamps_.back().present) return;
        std::vector<fs::directory_entry> children;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            children.push_back(*it);
        std::sort(children.begin(), children.end());
        for (const fs::directory_entry& child : children) {
            const std::string name = child.path().filename().string();
            std::error_code statError;
            if (child.is_directory(statError)) {
                if (depth < maxFolderDepth)
                    scan(child.path().string(), prefix + name + "-", depth + 1, ids, read);
                continue;
            }
            if (!name.ends_with(".desktop") || !ids.insert(prefix + name).second || ++read > maxEntries)
                continue;
            const std::string location = child.path().string();
            const std::optional<DesktopEntry> entry = ReadDesktopEntry(location);
            if (!entry || entry->hidden || !entry->isApplication() || entry->icon.empty()) continue;
            if (const std::optional<std::string> program = launchedProgram(*entry, location, searchPath_))
                iconByProgram_.try_emplace(*program, entry->icon);
        }
    }

    std::mutex lock_;
    bool built_ = false;
    std::vector<std::string> roots_;
    std::string searchPath_;
    std::vector<FolderStamp> stamps_;
    std::map<std::string, std::string> iconByProgram_;
};

} // namespace

bool LooksLikeElfFile(ByteSpan file) {
    return file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F';
}

std::optional<ByteSpan> FindElfSection(ByteSpan bytes, std::string_view name) {
    if (!LooksLikeElfFile(bytes) || bytes.size() < 0x34) return std::nullopt;
    const std::uint8_t elfClass = bytes[4];
    const std::uint8_t data = bytes[5];
    if ((elfClass != elfClass32 && elfClass != elfClass64) || (data != elfDataLittle && data != elfDataBig))
        return std::nullopt;
    const ElfLayout layout{elfClass == elfClass64, elfClass == elfClass64 ? 64u : 40u};
    const ByteReader file(bytes, data == elfDataBig);
    if (!file.fits(0, layout.is64 ? 0x40 : 0x34)) return std::nullopt;

    SectionTable table{file, layout, layout.is64 ? file.u64(layout.shoffAt()) : file.u32(layout.shoffAt()),
                       file.u16(layout.shentsizeAt()), file.u16(layout.shnumAt())};
    if (table.offset == 0 || table.entrySize < layout.sectionHeaderSize ||
        !file.fits(table.offset, table.entrySize))
        return std::nullopt;
    // Past 0xFF00 sections the count and the string-table index move into section 0.
    if (table.count == 0) table.count = table.word(0, layout.sizeAt());
    std::uint64_t stringsIndex = file.u16(layout.shstrndxAt());
    if (stringsIndex == shnXindex) stringsIndex = file.u32(table.at(0) + layout.linkAt());
    table.count = std::min(table.count, maxSections);
    if (table.count > (file.size() - table.offset) / table.entrySize) return std::nullopt;
    if (stringsIndex >= table.count) return std::nullopt;

    const std::optional<ByteSpan> strings = table.contents(stringsIndex);
    if (!strings) return std::nullopt;
    for (std::uint64_t i = 1; i < table.count; ++i) {
        if (!namedAs(*strings, table.name(i), name)) continue;
        const std::optional<ByteSpan> contents = table.contents(i);
        if (contents && !contents->empty()) return contents;
    }
    return std::nullopt;
}

std::optional<std::string> FindLauncherIcon(const std::string& program) {
    static LauncherIndex index;
    return index.iconOf(program);
}

} // namespace win16
