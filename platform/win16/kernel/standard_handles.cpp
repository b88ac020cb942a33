// KERNEL: the standard handles every process starts with.
#include "kernel/standard_handles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace win16 {

/***********************************************************************
 *  OpenStandardHandles (process start; GetStdHandle's three handles)
 *
 * A Windows process always has its standard handles. A Linux process may be started with 0, 1 or 2
 * closed (some session starters close standard output and error), and the next descriptor opened
 * then takes that number: the display's socket would become standard output, the program's own
 * error lines would be written into it, and a started program would get it as its output. Each closed
 * one of the three gets /dev/null (read-only for 0, write-only for 1 and 2), without close-on-exec.
 * Descriptors that are open are left exactly as they are.
 */
bool OpenStandardHandles() {
    bool allOpen = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open() takes the lowest free number, which is this one: 0 to fd - 1 are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) close(opened);
        allOpen = false;
    }
    return allOpen;
}

} // namespace win16
