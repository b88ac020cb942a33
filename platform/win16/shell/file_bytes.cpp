// SHELL: files read whole (up to a limit) for the icon walkers.
#include "shell/file_bytes.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace win16 {

std::optional<FileBytes> ReadFileBytes(const std::string& path, std::size_t limit) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::nullopt;
    FileBytes file;
    if (fstat(fd.Get(), &file.identity) != 0 || !S_ISREG(file.identity.st_mode)) return std::nullopt;
    // Sized by what fstat said, never past the limit; a file that shrinks meanwhile ends early,
    // one that grows is read as it was.
    file.data.resize(std::min(static_cast<std::size_t>(std::max<off_t>(file.identity.st_size, 0)), limit));
    std::size_t done = 0;
    while (done < file.data.size()) {
        const ssize_t n =
            pread(fd.Get(), file.data.data() + done, file.data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    file.data.resize(done);
    return file;
}

} // namespace win16
