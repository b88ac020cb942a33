// The index.theme of an icon theme: its size folders and parent themes, read once per process and
// read again only when the file changes.
#pragma once

#include "shell/key_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// The most size folders taken from one index (hicolor lists some 650) and parents from its Inherits.
constexpr std::size_t maxThemeFolders = 2048;
constexpr std::size_t maxThemeParents = 32;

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

    // Whether the folder's icons are meant for `wanted` pixels.
    bool matches(int wanted) const;
    // How far the folder's sizes lie from `wanted` pixels; 0 when it matches.
    long long distance(int wanted) const;
};

struct ThemeIndex {
    std::vector<ThemeFolder> folders;
    std::vector<std::string> parents;
};

// The size folders that are safe to look in (relative, without "..") and have a positive Size and
// Scale, and the parents listed; both cut at the limits above. Sizes and thresholds are held within
// ±65536 and scales to 64, far beyond any icon.
ThemeIndex ParseThemeIndex(const KeyFile& index);

// What tells one version of an index file from another.
struct FileStamp {
    unsigned long device = 0;
    unsigned long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct CachedIndex {
    std::shared_ptr<const ThemeIndex> index; // null: the file does not read or parse
    bool read = false;                       // read from the file now rather than kept from before
};

// The index at `path` whose stat gave `stamp`, parsed on its first use and whenever its stamp
// changes. Safe to call from any thread.
CachedIndex CachedThemeIndex(const std::string& path, const FileStamp& stamp);

} // namespace win16
