// KERNEL: reads and writes of one settings file: where it is kept, the cache of parsed files, and
// writes under the file's lock with an atomic replacement.
#include "kernel/profile.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_file_io.h"
#include "kernel/profile_lock.h"

#include <sys/stat.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

EditResult Apply(ProfileDocument& document, const ProfileEdit& edit) {
    if (!edit.key) return document.RemoveSection(edit.section);
    if (!edit.value) return document.RemoveKey(edit.section, *edit.key);
    return document.Set(edit.section, *edit.key, *edit.value);
}

// The file as reads see it: the store copy when there is one, else the file itself; null when it is
// missing or cannot be read.
std::shared_ptr<const ProfileDocument> ParsedFile(const fs::path& file, const ProfileEnvironment& env) {
    const auto location = Locate(file, env);
    if (!location) return nullptr;
    Lookup found = Cache().Get(location->target);
    if (found.status == ReadStatus::Missing && location->seed) found = Cache().Get(*location->seed);
    return found.document;
}

} // namespace

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const fs::path& file,
                                     const ProfileEnvironment& env) {
    const auto document = ParsedFile(file, env);
    if (!document) return std::nullopt;
    return document->Find(section, key);
}

std::optional<std::vector<std::string>> ReadNames(std::optional<std::string_view> section,
                                                  const fs::path& file, const ProfileEnvironment& env) {
    const auto document = ParsedFile(file, env);
    if (!document) return std::nullopt;
    if (!section) return document->SectionNames();
    return document->KeyNames(*section);
}

bool WriteValue(const ProfileEdit& edit, const fs::path& file, const ProfileEnvironment& env) {
    const CodePage cp = ActiveCodePage();
    // Refused text is turned away before anything (a folder, a lock file) is created for it.
    if (!AcceptsSection(edit.section, cp) || (edit.key && !AcceptsKey(*edit.key, cp)) ||
        (edit.key && edit.value && !AcceptsValue(*edit.value)))
        return false;
    const auto location = Locate(file, env);
    if (!location) return false;
    // Only a regular file is replaced; nothing (not even a lock file) is put beside a device or a
    // folder that stands where the file should be.
    if (struct stat info{}; ::lstat(location->target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    if (location->seed) {
        std::error_code error;
        fs::create_directories(location->target.parent_path(), error);
        if (error) return false;
    }
    const auto lock = FileLock::Acquire(location->target);
    if (!lock) return false;
    RemoveStaleTemps(location->target);

    FileContent current = ReadWholeFile(location->target);
    if (current.status == ReadStatus::Failed) return false; // never replace what could not be read
    const bool exists = current.status == ReadStatus::Read;
    if (exists && env.writable && !env.writable(location->target)) return false;
    if (!exists && location->seed) {
        FileContent seed = ReadWholeFile(*location->seed);
        if (seed.status == ReadStatus::Failed) return false;
        current.bytes = std::move(seed.bytes);
    }
    ProfileDocument document = ProfileDocument::Parse(current.bytes, cp);
    switch (Apply(document, edit)) {
    case EditResult::Refused:
        return false;
    case EditResult::Unchanged:
        return true;
    case EditResult::Changed:
        break;
    }
    const std::int64_t writtenAt = NowNs();
    const auto identity =
        ReplaceFile(location->target, document.Serialize(), exists ? &current.info : nullptr);
    if (!identity) {
        Cache().Forget(location->target);
        return false;
    }
    Cache().Put(location->target, *identity, writtenAt,
                std::make_shared<const ProfileDocument>(std::move(document)));
    return true;
}

void DropCache() {
    Cache().Clear();
}

} // namespace win16::profile
