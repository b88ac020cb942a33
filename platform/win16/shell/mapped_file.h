// A whole regular file mapped read-only, for the icon container walkers. Mapping keeps large
// programs cheap: only the pages that the walkers look at are read.
#pragma once

#include "shell/ico_format.h"

#include <optional>
#include <string>

namespace win16 {

class MappedFile {
public:
    // nullopt when `path` cannot be opened, is no regular file (a FIFO is refused at once instead
    // of waited on) or cannot be mapped. An empty file gives empty bytes.
    static std::optional<MappedFile> open(const std::string& path);

    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    ByteSpan bytes() const { return bytes_; }

private:
    ByteSpan bytes_;
};

} // namespace win16
