// The writers' lock of a settings file, held by the test through a descriptor of its own, as another
// running copy of the program would hold it, while the object lives.
#pragma once

#include "kernel/unique_fd.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>

namespace testing_support {

class HeldSettingsLock {
public:
    explicit HeldSettingsLock(const std::filesystem::path& file)
        : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        held_ = fd_ && flock(fd_.Get(), LOCK_EX) == 0;
    }
    bool Held() const { return held_; }

private:
    win16::UniqueFd fd_;
    bool held_ = false;
};

} // namespace testing_support
