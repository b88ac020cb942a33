// The pending edits: those of commits that have not ended yet, tagged with their commit. Reads lay
// them over the file as it is on disk, so a write is seen by every later read in the process at once.
#pragma once

#include "kernel/codepage.h"
#include "kernel/profile_commit.h"
#include "kernel/profile_document.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::profile {

class PendingEdits {
public:
    void Add(std::uint64_t commit, const std::filesystem::path& target, OwnedEdit edit);
    // The commit has ended: its edits are in the file, or never will be.
    void Drop(std::uint64_t commit);
    // Whether a commit to `target` is under way.
    bool Any(const std::filesystem::path& target) const;
    // The pending edits of `target`, oldest first.
    std::vector<OwnedEdit> For(const std::filesystem::path& target) const;

private:
    friend PendingEdits& Pending(); // holds the lock over a fork
    struct Entry {
        std::uint64_t commit;
        std::filesystem::path target;
        OwnedEdit edit;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

PendingEdits& Pending();

// What a read of section/key gives with `edits` laid over `document` (null: no file): as the file
// will read once they are in it.
std::optional<std::string> ValueWithEdits(const std::vector<OwnedEdit>& edits,
                                          const ProfileDocument* document, std::string_view section,
                                          std::string_view key, CodePage cp);

// The section names (no `section`) or the keys of `section` with `edits` laid over `document`;
// nullopt for a missing section (or no file and no sections).
std::optional<std::vector<std::string>> NamesWithEdits(const std::vector<OwnedEdit>& edits,
                                                       const ProfileDocument* document,
                                                       std::optional<std::string_view> section, CodePage cp);

} // namespace win16::profile
