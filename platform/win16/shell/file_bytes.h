// The bytes of a regular file read into memory, for the icon container walkers. Read, not mapped:
// a mapped file that another program shrinks while it is walked would kill the caller (SIGBUS) at
// the first page past its new end; read, it only comes back shorter.
#pragma once

#include "shell/ico_format.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win16 {

// What is read of a file at most: all of nearly every program and icon file. Of a larger one, its
// beginning: where a Windows program keeps its resources (an installer's payload follows them)
// and where an ELF program says what it is.
inline constexpr std::size_t maxReadFileSize = 16 << 20;

struct FileBytes {
    std::vector<std::uint8_t> data; // at most `limit` bytes from the start
    struct stat identity {};        // as the file was when it was opened
    ByteSpan bytes() const { return data; }
};

// nullopt when `path` cannot be opened or read, or is no regular file (a FIFO is refused at once
// instead of waited on). An empty file gives empty bytes.
std::optional<FileBytes> ReadFileBytes(const std::string& path, std::size_t limit = maxReadFileSize);

} // namespace win16
