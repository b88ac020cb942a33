// The settings writes of one user action (ActionScope), gathered into one commit per file.
#pragma once

#include "kernel/profile_commit.h"
#include "kernel/profile_places.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace win16::profile {

class ActionWrites {
public:
    // Where `file` lives and what stands there, as this action's first write of it found it: every
    // later write of the action is decided on the same, so that an action goes into a file whole or
    // not at all even while the watch thread learns of a change between two of its writes.
    const std::optional<Place>& PlaceFor(const std::filesystem::path& file, const ProfileEnvironment& env);
    // The commit that takes this action's edits to `location.target`, made on the first edit of it.
    Commit& CommitFor(const ProfileLocation& location, const ProfileEnvironment& env, CodePage cp);
    // Hands every commit gathered so far to the writer thread; `ended` hears, once all have ended,
    // the first failure among them (None when all landed), at once when there were none.
    void SubmitAll(std::function<void(WriteError)> ended);

private:
    struct Pinned {
        std::filesystem::path file;
        std::optional<Place> place;
    };
    std::vector<Pinned> places_;
    std::vector<Commit> commits_;
};

// The action running on this thread (the innermost), or null outside any.
ActionWrites* RunningAction();

} // namespace win16::profile
