// SHELL: files read (not mapped) for the icon walkers.
#include "shell/file_bytes.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace win16 {

namespace {

// The most memory a file's bytes take place in; a larger file is read as its first part.
constexpr std::size_t maxPlace = std::size_t{1} << 30;

// Reads [from, from + size) of the file into `to`; false on an error. A file that shrank meanwhile
// leaves the rest as it was (zeros).
bool readRange(int fd, std::uint8_t* to, std::size_t from, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, to + done, size - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<FileBytes> FileBytes::read(const std::string& path, std::size_t limit) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::nullopt;
    FileBytes file;
    if (fstat(fd.Get(), &file.identity_) != 0 || !S_ISREG(file.identity_.st_mode)) return std::nullopt;
    const auto size =
        std::min(static_cast<std::size_t>(std::max<off_t>(file.identity_.st_size, 0)), maxPlace);
    if (size == 0) return file;
    // Anonymous memory: pages that no read fills are zeros and cost nothing.
    void* place =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (place == MAP_FAILED) return std::nullopt;
    file.data_ = static_cast<std::uint8_t*>(place);
    file.size_ = size;
    const std::size_t head = std::min(size, limit);
    const std::size_t tail = size > limit ? std::min(readFileEnd, size - head) : 0;
    if (!readRange(fd.Get(), file.data_, 0, head) ||
        !readRange(fd.Get(), file.data_ + size - tail, size - tail, tail))
        return std::nullopt;
    if (head + tail < size) {
        file.fd_ = std::move(fd);
        file.budget_ = maxReadFileSize;
    }
    return file;
}

void FileBytes::Fill(std::uint64_t offset, std::uint64_t size) {
    if (!fd_ || offset >= size_) return;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>({size, size_ - offset, budget_}));
    budget_ -= length;
    readRange(fd_.Get(), data_ + offset, static_cast<std::size_t>(offset), length);
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : fd_(std::move(other.fd_)), data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)), budget_(std::exchange(other.budget_, 0)),
      identity_(other.identity_) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(budget_, other.budget_);
    std::swap(identity_, other.identity_);
    return *this;
}

FileBytes::~FileBytes() {
    if (data_ != nullptr) munmap(data_, size_);
}

} // namespace win16
