// Whether another process has a settings file open for writing, as the kernel tells it: a read lease
// (F_SETLEASE with F_RDLCK) is refused with EAGAIN exactly while anyone has the file open for writing.
#pragma once

#include <filesystem>

namespace win16::profile {

enum class Writers {
    None,    // nobody has the file open for writing (or there is no file)
    Some,    // someone has: it is being written in place right now
    Unknown, // no lease to be had here (not the file's owner, a network file system)
};

// Takes a read lease on `path` and gives it back at once, so that nobody who opens the file is ever
// held up by it. A lease broken in between would be signalled with SIGIO, whose default action ends
// the process: SIGIO is ignored from the first question on, unless the program handles it itself.
Writers OpenForWriting(const std::filesystem::path& path);

} // namespace win16::profile
