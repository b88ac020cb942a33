// The child that the click benchmark starts: it writes the moment it runs (CLOCK_MONOTONIC, in
// nanoseconds, the clock of std::chrono::steady_clock) as a line to the file named by
// $BENCH_STAMP_FILE, and ends. Plain C calls only, so that little runs before the stamp.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* file = std::getenv("BENCH_STAMP_FILE");
    if (file == nullptr) return 2;
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const bool written = write(fd, line, static_cast<std::size_t>(length)) == length;
    close(fd);
    return written ? 0 : 1;
}
