// The settings writes of one user action (ActionScope), gathered into one commit per file.
#pragma once

#include "kernel/profile_commit.h"

#include <functional>
#include <vector>

namespace win16::profile {

class ActionWrites {
public:
    // The commit that takes this action's edits to `location.target`, made on the first edit of it.
    Commit& CommitFor(const ProfileLocation& location, const ProfileEnvironment& env, CodePage cp);
    // Hands every commit gathered so far to the writer thread; `ended` hears, once all have ended,
    // the first failure among them (None when all landed), at once when there were none.
    void SubmitAll(std::function<void(WriteError)> ended);

private:
    std::vector<Commit> commits_;
};

// The action running on this thread (the innermost), or null outside any.
ActionWrites* RunningAction();

} // namespace win16::profile
