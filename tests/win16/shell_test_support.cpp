/*
 * Sets up files for the shell tests and observes what the code under test did, through record
 * files, /proc and standard error. Waiting for a record is left to testing_support, while proving
 * that none appears takes the whole wait. Capturing standard error swaps descriptor 2 of the
 * entire process, so the object must live around the output it is meant to catch.
 */
#include "shell_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace shell_test {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, std::string_view content, unsigned mode) {
    {
        // The inner block closes the stream before the mode is set. Linux refuses to execute a
        // file that is still open for writing, so a script must be closed before a test starts it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    // Unlike a mode given at creation, chmod is not narrowed by the umask and also applies to a
    // file that already existed.
    chmod(path.c_str(), mode);
}

void MakeFolder(const std::string& path) {
    fs::create_directories(path);
}

void CopyHelper(const std::string& path) {
    fs::copy_file(ZARVO_RECORD_ARGS, path, fs::copy_options::overwrite_existing);
    chmod(path.c_str(), 0755);
}

std::optional<Record> WaitForRecord(const std::string& file, std::chrono::milliseconds limit) {
    const std::vector<Record> records = testing_support::WaitForRecords(file, 1, limit);
    if (records.empty()) return std::nullopt;
    return records.front();
}

bool StaysUnrecorded(const std::string& file, std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
    return !Exists(file);
}

std::set<pid_t> ChildProcesses() {
    std::set<pid_t> children;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (comm) state ppid ...": the command may hold spaces and parentheses.
        const std::string stat = ReadFile("/proc/" + name + "/stat");
        // The last parenthesis ends the command: from "12 (a) b) S 7" this leaves " S 7", state S
        // and parent 7.
        const std::size_t close = stat.rfind(')');
        // A process may end between the listing and the read; its text is then empty and it is
        // skipped.
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self) children.insert(static_cast<pid_t>(std::stol(name)));
    }
    closedir(proc);
    return children;
}

CapturedStderr::CapturedStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int file = open((folder_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (saved_ < 0 || file < 0) throw std::runtime_error("cannot capture standard error");
    // The copy on descriptor 2 does not inherit O_CLOEXEC, so programs started meanwhile write
    // into the capture too.
    dup2(file, STDERR_FILENO);
    close(file);
}

CapturedStderr::~CapturedStderr() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

std::string CapturedStderr::Text() const {
    std::fflush(stderr);
    return ReadFile(folder_ / "stderr");
}

std::string ProgramName() {
    return fs::read_symlink("/proc/self/exe").filename().string();
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

} // namespace shell_test

namespace shell_test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace shell_test
