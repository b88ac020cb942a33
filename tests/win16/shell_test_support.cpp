#include "shell_test_support.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace shell_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "zarvo-shell-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view content, unsigned mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    chmod(path.c_str(), mode);
}

void MakeFolder(const std::string& path) {
    fs::create_directories(path);
}

void CopyHelper(const std::string& path) {
    fs::copy_file(ZARVO_RECORD_ARGS, path, fs::copy_options::overwrite_existing);
    chmod(path.c_str(), 0755);
}

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::remember(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    unsetenv(name.c_str());
}

std::vector<Record> ParseRecords(std::string_view text) {
    std::vector<Record> records;
    Record current;
    while (!text.empty()) {
        if (text.starts_with("arg=")) {
            // Arguments may hold newlines; each ends with RS and a newline.
            const std::size_t end = text.find("\x1e\n");
            if (end == std::string_view::npos) break;
            current.args.emplace_back(text.substr(4, end - 4));
            text.remove_prefix(end + 2);
            continue;
        }
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break; // a record still being written
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::string_view value = line.substr(line.find('=') + 1);
        if (line.starts_with("cwd="))
            current.cwd = std::string(value);
        else if (line.starts_with("stdin_devnull="))
            current.stdinIsDevNull = value == "1";
        else if (line.starts_with("fds="))
            current.openDescriptors = std::stoi(std::string(value));
        else if (line.starts_with("session_leader="))
            current.sessionLeader = value == "1";
        else if (line == "end")
            records.push_back(std::exchange(current, Record{}));
    }
    return records;
}

std::optional<Record> WaitForRecord(const std::string& file, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Exists(file)) {
            const std::vector<Record> records = ParseRecords(ReadFile(file));
            if (!records.empty()) return records.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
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
        const std::size_t close = stat.rfind(')');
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

bool Exists(const std::string& path) {
    struct stat st {};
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
