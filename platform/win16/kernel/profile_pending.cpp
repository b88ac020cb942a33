// KERNEL: the pending edits of settings files, and reads with them laid over the file.
#include "kernel/profile_pending.h"

#include "kernel/profile_watch.h"

#include <algorithm>
#include <memory>
#include <pthread.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// A name of nothing but blanks gives an empty string; inner blanks stay, so " a b " becomes "a b"
// (first 1, last 3, length 3).
std::string Trimmed(std::string_view name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == name.npos) return {};
    return std::string(name.substr(first, name.find_last_not_of(" \t") - first + 1));
}

// Takes out every entry that matches under `cp`, so a name listed twice does not survive its
// removal.
void EraseName(std::vector<std::string>& names, std::string_view name, CodePage cp) {
    std::erase_if(names, [&](const std::string& n) { return SameName(n, name, cp); });
}

// A name already listed keeps its place and spelling; a new one goes to the end, trimmed.
void AddName(std::vector<std::string>& names, std::string_view name, CodePage cp) {
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name, cp); }))
        names.push_back(Trimmed(name));
}

} // namespace

// Appending keeps the entries in the order they were made, which is what lets a reader of the list
// tell the later of two edits.
void PendingEdits::Add(std::uint64_t commit, const fs::path& target, OwnedEdit edit) {
    const std::lock_guard lock(mutex_);
    entries_.push_back({commit, target, std::move(edit)});
}

void PendingEdits::Drop(std::uint64_t commit) {
    std::vector<fs::path> targets;
    {
        const std::lock_guard lock(mutex_);
        for (const Entry& e : entries_)
            if (e.commit == commit && std::find(targets.begin(), targets.end(), e.target) == targets.end())
                targets.push_back(e.target);
        std::erase_if(entries_, [commit](const Entry& e) { return e.commit == commit; });
    }
    // While a commit was under way the watch thread left the file alone (the change it saw may have
    // been the commit's own); now it looks again.
    for (const fs::path& target : targets)
        Watch(target);
}

bool PendingEdits::Any(const fs::path& target) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; });
}

// Gives copies, so the caller lays them over a document without holding the mutex. Paths are
// compared as they are spelled: `target` must be the same path that Add was given.
std::vector<OwnedEdit> PendingEdits::For(const fs::path& target) const {
    std::vector<OwnedEdit> edits;
    const std::lock_guard lock(mutex_);
    for (const Entry& e : entries_)
        if (e.target == target) edits.push_back(e.edit);
    return edits;
}

PendingEdits& Pending() {
    static PendingEdits& pending = []() -> PendingEdits& {
        // Never destroyed: the watch thread asks it until the process ends.
        PendingEdits& made = *std::make_unique<PendingEdits>().release();
        // A child forked while the writer thread held the lock would wait for it for ever.
        pthread_atfork([] { Pending().mutex_.lock(); }, [] { Pending().mutex_.unlock(); },
                       [] { Pending().mutex_.unlock(); });
        return made;
    }();
    return pending;
}

std::optional<std::string> ValueWithEdits(const std::vector<OwnedEdit>& edits,
                                          const ProfileDocument* document, std::string_view section,
                                          std::string_view key, CodePage cp) {
    // The latest edit that touches the key decides.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (!SameName(it->section, section, cp)) continue;
        // Ends the search, so neither older edits nor the file show through. With a=1, removal of
        // the section, then b=2, a read of b gives 2 and a read of a gives nothing.
        if (!it->key) return std::nullopt; // the section was removed
        if (!SameName(*it->key, key, cp)) continue;
        if (!it->value) return std::nullopt;
        // Read back as the file will read it: blanks trimmed, one pair of quotes stripped.
        ProfileDocument written = ProfileDocument::Parse({}, cp);
        if (written.Set("s", "k", *it->value) != EditResult::Changed) return std::nullopt;
        return written.Find("s", "k");
    }
    return document != nullptr ? document->Find(section, key) : std::nullopt;
}

std::optional<std::vector<std::string>> NamesWithEdits(const std::vector<OwnedEdit>& edits,
                                                       const ProfileDocument* document,
                                                       std::optional<std::string_view> section, CodePage cp) {
    if (!section) {
        std::vector<std::string> names =
            document != nullptr ? document->SectionNames() : std::vector<std::string>{};
        // Replayed oldest first, as each edit changes the list the earlier ones left. Deleting a
        // single key changes nothing here: its section stays listed.
        for (const OwnedEdit& edit : edits) {
            if (!edit.key)
                EraseName(names, edit.section, cp);
            else if (edit.value)
                AddName(names, edit.section, cp);
        }
        if (document == nullptr && names.empty()) return std::nullopt;
        return names;
    }
    std::optional<std::vector<std::string>> keys =
        document != nullptr ? document->KeyNames(*section) : std::nullopt;
    for (const OwnedEdit& edit : edits) {
        if (!SameName(edit.section, *section, cp)) continue;
        if (!edit.key) {
            // No list means no section, unlike an empty list. Keys {x} with a=1, a removal, then
            // b=2 go {x, a}, none, {b}.
            keys.reset();
        } else if (edit.value) {
            if (!keys) keys.emplace();
            AddName(*keys, *edit.key, cp);
        } else if (keys) {
            // Deleting the last key leaves an empty list, so the section still counts as present.
            EraseName(*keys, *edit.key, cp);
        }
    }
    return keys;
}

} // namespace win16::profile
