// SHELL: read-only mappings of the files that icons are taken from.
#include "shell/mapped_file.h"

#include "kernel/unique_fd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace win16 {

// Maps a regular file read-only and owns the mapping through bytes_, where empty bytes mean there
// is nothing to unmap, as after a move or for an empty file.
std::optional<MappedFile> MappedFile::open(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::nullopt;
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    MappedFile file;
    // mmap fails with EINVAL for a length of zero.
    if (info.st_size == 0) return file;
    const auto size = static_cast<std::size_t>(info.st_size);
    // The mapping outlives its descriptor, so fd need not be kept.
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (data == MAP_FAILED) return std::nullopt;
    file.bytes_ = ByteSpan(static_cast<const std::uint8_t*>(data), size);
    return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // The old mapping passes to other, whose destructor unmaps it; self-assignment changes
    // nothing.
    std::swap(bytes_, other.bytes_);
    return *this;
}

MappedFile::~MappedFile() {
    if (!bytes_.empty()) munmap(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size());
}

} // namespace win16
