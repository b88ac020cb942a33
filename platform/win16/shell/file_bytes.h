// The bytes of a regular file read into memory of our own, for the icon container walkers. Read,
// not mapped: a mapped file that another program shrinks while it is walked kills the caller
// (SIGBUS) at the first page past its new end; read, it only comes back shorter.
#pragma once

#include "kernel/unique_fd.h"
#include "shell/ico_format.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win16 {

// What a walker may read of one file beyond its header: its tables and the images it chose. A
// file that asks for more is no icon container but a trap.
inline constexpr std::size_t walkBudget = 1 << 20;

// What is read of a file at once: its header, where every walker starts.
inline constexpr std::size_t headerBytes = 4096;

class FileBytes {
public:
    // The file at `path` with its first headerBytes read, and the rest read where the walker says
    // it looks (need()), up to `budget` bytes more in all; the rest reads as zeros. nullopt when
    // `path` cannot be opened or read, or is no regular file (a FIFO is refused at once instead of
    // waited on). An empty file gives empty bytes.
    static std::optional<FileBytes> open(const std::string& path, std::size_t budget = walkBudget);
    // The file read whole, when it has at most `limit` bytes; a larger one is read as its first
    // `limit` bytes (bytes() still has the file's size).
    static std::optional<FileBytes> read(const std::string& path, std::size_t limit);

    FileBytes() = default;
    FileBytes(FileBytes&&) noexcept;
    FileBytes& operator=(FileBytes&&) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    ByteSpan bytes() const { return {data_, size_}; }
    // Reads the part of bytes() that `part` covers, where it was not read yet and the budget allows
    // it; a part outside bytes() is none of this file's.
    void Fill(ByteSpan part);
    void Fill(std::uint64_t offset, std::uint64_t size);
    // Fill() for the walkers, bound to this file; it must not outlive it.
    NeedBytes needs() {
        return [this](ByteSpan part) { Fill(part); };
    }
    // What was read of the file so far, in bytes.
    std::size_t bytesRead() const { return bytesRead_; }
    // The file as it was when it was opened: what tells one version of it from the next.
    const struct stat& identity() const { return identity_; }

private:
    UniqueFd fd_; // kept while there is budget left for Fill
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t budget_ = 0;
    std::size_t bytesRead_ = 0;
    std::vector<bool> pagesRead_;
    struct stat identity_ {};
};

} // namespace win16
