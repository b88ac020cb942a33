// The walk of the desktop's applications folders for desktop entries, bounded so that no tree of
// folders (links to themselves, huge folders, slow disks) can hold the caller up.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win16 {

// The applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, most important first.
std::vector<std::string> ApplicationFolders();

// What one walk may cost at most: folders read, names looked at, entries handed on, and time.
struct ScanLimits {
    std::size_t folders = 256;
    std::size_t names = 20000;
    std::size_t entries = 4096;
    std::chrono::milliseconds time{300};
};

// A folder as the walk saw it, to tell later whether it changed.
struct FolderStamp {
    std::string folder;
    bool present = false;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
};

FolderStamp StampOf(const std::string& folder);

struct ScanResult {
    std::vector<FolderStamp> folders; // every folder read, and the roots that are missing
    bool complete = true;             // false when a limit ended the walk early
};

// Hands `visit` the path of each desktop entry below `roots`, in order: root by root, each folder's
// names sorted, subfolders (four deep at most) where their names sort. An entry's desktop ID is its
// path below its root with '-' for '/'; only the first file of an ID is handed on, even when it
// turns out to be hidden or broken. A folder reached a second time (through a link, or a root
// listed twice) is not read again: folders are told apart by device and inode.
ScanResult ScanApplicationFolders(const std::vector<std::string>& roots,
                                  const std::function<void(const std::string& path)>& visit,
                                  const ScanLimits& limits = {});

} // namespace win16
