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

namespace win16 {

// A file up to this size is read whole: nearly every program and icon file. Of a larger one the
// walkers get its beginning and its end at their places, zeros between (memory that is never
// touched costs nothing): a Windows program's resources come before an installer's payload, and
// an ELF program's section table is at its end. What lies between reads as zeros, and the walkers
// check every offset anyway.
inline constexpr std::size_t maxReadFileSize = 16 << 20;
inline constexpr std::size_t readFileEnd = 1 << 20;

class FileBytes {
public:
    // nullopt when `path` cannot be opened or read, or is no regular file (a FIFO is refused at
    // once instead of waited on). An empty file gives empty bytes. At most `limit` bytes are read
    // from the start (and readFileEnd from the end, of a file over `limit` bytes).
    static std::optional<FileBytes> read(const std::string& path, std::size_t limit = maxReadFileSize);

    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    ByteSpan bytes() const { return {data_, size_}; }
    // Reads [offset, offset + size) of a file that was read at its ends only, for a walker that has
    // learnt where it must look (an ELF program's section table and sections); within a budget of
    // maxReadFileSize bytes more in all. Nothing for a file that was read whole.
    void Fill(std::uint64_t offset, std::uint64_t size);
    // The file as it was when it was opened: what tells one version of it from the next.
    const struct stat& identity() const { return identity_; }

private:
    UniqueFd fd_; // kept for Fill while the file was read at its ends only
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t budget_ = 0;
    struct stat identity_ {};
};

} // namespace win16
