// SHELL: the program's own icon, from its own memory.
#include "shell/own_icon.h"

#include <sys/stat.h>

// Put around the icon's bytes by the program's resource object; weak, so that a program without
// one (the platform's own tests, the fuzzers) links and finds none.
extern "C" {
extern const std::uint8_t win16_module_icon[] __attribute__((weak));
extern const std::uint8_t win16_module_icon_end[] __attribute__((weak));
}

namespace win16 {

namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileIdentity> identityOf(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

std::optional<ByteSpan> OwnIconBytes() {
    const std::uint8_t* start = win16_module_icon;
    const std::uint8_t* end = win16_module_icon_end;
    if (start == nullptr || end == nullptr || end <= start) return std::nullopt;
    return ByteSpan(start, static_cast<std::size_t>(end - start));
}

std::optional<ByteSpan> OwnIconOf(const std::string& path) {
    const std::optional<ByteSpan> own = OwnIconBytes();
    if (!own) return std::nullopt;
    // The kernel's link to the file the program was started from: it keeps naming that file when
    // a new version has been put in its place since, which then is another file with its own icon.
    static const std::optional<FileIdentity> self = identityOf("/proc/self/exe");
    const std::optional<FileIdentity> file = identityOf(path.c_str());
    if (!self || !file || self->device != file->device || self->inode != file->inode) return std::nullopt;
    return own;
}

} // namespace win16
