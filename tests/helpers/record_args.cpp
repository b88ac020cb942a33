// Started by the tests in place of a real program: appends one record of what it received to the
// file named by $ZARVO_RECORD, then reports whether its standard input, descriptors and session are
// as a fully detached child's should be, the startup id that its launcher gave it, its whole
// environment and the signals it was started with ignored.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count - 1; // the directory stream itself
}

// What descriptor `fd` is open on ("closed" when it is not), as /proc names it.
std::string openOn(int fd) {
    char link[4096] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    return length < 0 ? std::string("closed") : std::string(link, static_cast<std::size_t>(length));
}

bool stdinIsDevNull() {
    struct stat in {
    }, null{};
    return fstat(0, &in) == 0 && stat("/dev/null", &null) == 0 && in.st_rdev == null.st_rdev &&
           S_ISCHR(in.st_mode);
}

// The SigIgn line of /proc/self/status: the ignored signals as a hexadecimal mask.
std::string ignoredSignals() {
    char text[8192] = {};
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0) return "";
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return "";
    const std::string status(text, static_cast<std::size_t>(length));
    const std::size_t at = status.find("SigIgn:\t");
    if (at == std::string::npos) return "";
    return status.substr(at + 8, status.find('\n', at) - at - 8);
}

} // namespace

extern char** environ;

int main(int argc, char** argv) {
    const char* target = std::getenv("ZARVO_RECORD");
    if (target == nullptr) return 2;
    std::string record = "argc=" + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i)
        record += "arg=" + std::string(argv[i]) + "\x1e\n";
    char cwd[4096] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
    record += "cwd=" + std::string(cwd) + "\n";
    record += "stdin_devnull=" + std::to_string(stdinIsDevNull()) + "\n";
    record += "fds=" + std::to_string(openDescriptors()) + "\n";
    record += "stdout=" + openOn(1) + "\n";
    record += "stderr=" + openOn(2) + "\n";
    record += "session_leader=" + std::to_string(getsid(0) == getpid()) + "\n";
    const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
    record += "startup_id_set=" + std::to_string(startupId != nullptr) + "\n";
    if (startupId != nullptr) record += "startup_id=" + std::string(startupId) + "\n";
    for (char** variable = environ; *variable != nullptr; ++variable)
        record += "env=" + std::string(*variable) + "\x1e\n";
    record += "sig_ignored=" + ignoredSignals() + "\n";
    record += "end\n";
    const int fd = open(target, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return 3;
    const bool ok = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    close(fd);
    return ok ? 0 : 4;
}
