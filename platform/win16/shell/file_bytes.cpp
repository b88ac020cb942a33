// SHELL: files read (not mapped) for the icon walkers, at the places they walk.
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

// The most memory a file's bytes take place in; a larger file is walked as its first part.
constexpr std::size_t maxPlace = std::size_t{1} << 30;
// Reads go by whole pages: the pieces a walker asks for lie close together (a resource tree, a
// directory and its images), and a page read once is not read again.
constexpr std::size_t page = 4096;

// Reads [from, from + size) of the file into `to`; the bytes read, or nothing on an error. A file
// that shrank meanwhile leaves the rest as it was (zeros).
std::optional<std::size_t> readRange(int fd, std::uint8_t* to, std::size_t from, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, to + done, size - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

std::optional<FileBytes> FileBytes::open(const std::string& path, std::size_t budget) {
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
    file.pagesRead_.assign((size + page - 1) / page, false);
    file.fd_ = std::move(fd);
    file.budget_ = std::min(headerBytes, size);
    const std::size_t header = file.budget_;
    file.Fill(0, header);
    if (!file.pagesRead_.front()) return std::nullopt; // its header could not be read
    file.budget_ = budget;
    return file;
}

std::optional<FileBytes> FileBytes::read(const std::string& path, std::size_t limit) {
    std::optional<FileBytes> file = open(path, limit);
    if (file) file->Fill(0, limit);
    return file;
}

void FileBytes::Fill(ByteSpan part) {
    if (data_ == nullptr || part.data() < data_ || part.data() >= data_ + size_) return;
    Fill(static_cast<std::uint64_t>(part.data() - data_), part.size());
}

void FileBytes::Fill(std::uint64_t offset, std::uint64_t size) {
    if (!fd_ || offset >= size_ || size == 0) return;
    const std::size_t first = static_cast<std::size_t>(offset) / page;
    const std::size_t end = (static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset)) +
                             static_cast<std::size_t>(offset) + page - 1) /
                            page;
    // Each run of pages not read yet, in one read; a run beyond the budget is left as zeros.
    for (std::size_t at = first; at < end;) {
        if (pagesRead_[at]) {
            ++at;
            continue;
        }
        std::size_t runEnd = at;
        while (runEnd < end && !pagesRead_[runEnd])
            ++runEnd;
        const std::size_t from = at * page;
        const std::size_t length = std::min(runEnd * page, size_) - from;
        if (length > budget_) return;
        budget_ -= length;
        const std::optional<std::size_t> done = readRange(fd_.Get(), data_ + from, from, length);
        if (!done) return;
        bytesRead_ += *done;
        std::fill(pagesRead_.begin() + static_cast<std::ptrdiff_t>(at),
                  pagesRead_.begin() + static_cast<std::ptrdiff_t>(runEnd), true);
        at = runEnd;
    }
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : fd_(std::move(other.fd_)), data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)), budget_(std::exchange(other.budget_, 0)),
      bytesRead_(std::exchange(other.bytesRead_, 0)), pagesRead_(std::move(other.pagesRead_)),
      identity_(other.identity_) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(budget_, other.budget_);
    std::swap(bytesRead_, other.bytesRead_);
    std::swap(pagesRead_, other.pagesRead_);
    std::swap(identity_, other.identity_);
    return *this;
}

FileBytes::~FileBytes() {
    if (data_ != nullptr) munmap(data_, size_);
}

} // namespace win16
