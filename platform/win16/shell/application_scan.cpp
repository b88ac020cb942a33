// SHELL: walking the applications folders for desktop entries, each folder once and within limits.
#include "shell/application_scan.h"

#include "shell/icon_theme.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace win16 {

namespace {

// Walks folder trees depth first and hands on the paths whose names end in ".desktop". One Walk
// serves a whole scan: its roots share the folders seen, the IDs, the counters and the deadline,
// so an earlier root wins an ID and the limits cover the roots together. Once a limit clears
// result_.complete, the recursion unwinds and the remaining roots return at once, leaving the
// stamps gathered so far.
constexpr int maxFolderDepth = 4;

using Clock = std::chrono::steady_clock;

// The device is part of the key because inode numbers are unique only within one file system; the
// ordering is what std::set needs.
struct FolderId {
    dev_t device;
    ino_t inode;
    friend auto operator<=>(const FolderId&, const FolderId&) = default;
};

FolderStamp stampFrom(const std::string& folder, const struct stat& info) {
    return FolderStamp{folder, true, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

class Walk {
public:
    Walk(const std::function<void(const std::string&)>& visit, const ScanLimits& limits)
        : visit_(visit), limits_(limits), deadline_(Clock::now() + limits.time) {}

    void root(const std::string& folder) { read(folder, "", 0); }
    ScanResult take() { return std::move(result_); }

private:
    // False once a limit is reached; the walk then ends where it is.
    bool allowed(std::size_t used, std::size_t limit) {
        // Asked before counting, so a limit of N lets N through and only the next one makes the
        // scan incomplete.
        if (used < limit && Clock::now() < deadline_) return true;
        result_.complete = false;
        return false;
    }

    void read(const std::string& folder, const std::string& prefix, int depth) {
        if (!result_.complete) return;
        struct stat info {};
        // read() is also called for ordinary files, and this test turns them away. Only a missing
        // root leaves a stamp, so that its later appearance can be noticed.
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            if (depth == 0) result_.folders.push_back(FolderStamp{folder});
            return;
        }
        // stat follows links, so a link back to a parent folder has that folder's identity and
        // ends here.
        if (!seen_.insert(FolderId{info.st_dev, info.st_ino}).second) return;
        if (!allowed(result_.folders.size(), limits_.folders)) return;
        // Stamped before the names are read, so a change during the reading is not covered by a
        // newer stamp.
        result_.folders.push_back(stampFrom(folder, info));

        std::vector<std::string> names;
        {
            // This block closes the folder before the recursion, so nested levels do not pile up
            // open descriptors.
            const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
            if (!dir) return;
            while (const dirent* child = readdir(dir.get())) {
                const std::string_view name = child->d_name;
                if (name == "." || name == "..") continue;
                // Stopping here hands on nothing from this folder, as its names are visited only
                // after all are read and sorted.
                if (!allowed(names_, limits_.names)) return;
                ++names_;
                names.emplace_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!result_.complete) return;
            const std::string path = folder + "/" + name;
            if (name.ends_with(".desktop")) {
                // "kde/a.desktop" has the ID "kde-a.desktop", the same as a file of that name in
                // the root. Repeats use up no entry.
                if (!ids_.insert(prefix + name).second) continue;
                if (!allowed(entries_, limits_.entries)) return;
                ++entries_;
                visit_(path);
            } else if (depth < maxFolderDepth) {
                read(path, prefix + name + "-", depth + 1);
            }
        }
    }

    // Held by reference, so both must outlive the Walk.
    const std::function<void(const std::string&)>& visit_;
    const ScanLimits& limits_;
    const Clock::time_point deadline_;
    std::set<FolderId> seen_;
    std::set<std::string> ids_;
    std::size_t names_ = 0;
    std::size_t entries_ = 0;
    ScanResult result_;
};

} // namespace

std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> roots;
    for (const std::string& data : DataFolders())
        roots.push_back(data + "/applications");
    return roots;
}

// Built by the same stampFrom as the walk's stamps, so `==` between the two tells whether a folder
// changed, appeared or went.
FolderStamp StampOf(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return stampFrom(folder, info);
    return FolderStamp{folder};
}

ScanResult ScanApplicationFolders(const std::vector<std::string>& roots,
                                  const std::function<void(const std::string& path)>& visit,
                                  const ScanLimits& limits) {
    Walk walk(visit, limits);
    for (const std::string& root : roots)
        walk.root(root);
    return walk.take();
}

} // namespace win16
