// The real desktop executable on a test's X session: run from a copy in a folder of its own, so that
// its settings file lands there, with a fresh home, configuration and runtime folder inside it.
#pragma once

#include "child_process.h"
#include "file_helpers.h"
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qt_testing {

class BarProgram {
public:
    explicit BarProgram(std::filesystem::path folder) : folder_(std::move(folder)) {
        // The program alone: it carries its catalogues.
        std::filesystem::copy_file(ZarvowinExecutable(), Program());
        for (const char* sub : {"home", "config", "runtime"})
            std::filesystem::create_directory(folder_ / sub);
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
    }

    std::filesystem::path Program() const { return program_.empty() ? folder_ / "zarvowin" : program_; }
    // Runs `program` (an installed copy) instead of the copy in the bar's folder.
    void UseProgram(std::filesystem::path program) { program_ = std::move(program); }
    // The arguments that the next starts pass.
    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    // A program that the next starts go through, which then runs the bar in its own process (nohup).
    void RunUnder(std::vector<std::string> wrapper) { wrapper_ = std::move(wrapper); }
    std::filesystem::path SettingsFile() const { return folder_ / "zarvowin.ini"; }
    std::filesystem::path ConfigFolder() const { return folder_ / "config"; }

    // The fresh user of the session, for the bar and for any other program the test starts.
    std::vector<std::string> UserEnvironment(std::vector<std::string> more = {}) const {
        more.push_back("HOME=" + (folder_ / "home").string());
        more.push_back("XDG_CONFIG_HOME=" + ConfigFolder().string());
        more.push_back("XDG_RUNTIME_DIR=" + (folder_ / "runtime").string());
        // A desktop user's locale: in the C locale Qt would write window names beyond ASCII into
        // WM_NAME as bytes of no known encoding, which the X tools cannot match.
        // A test of the bar in a language gives its own LANG.
        if (std::none_of(more.begin(), more.end(),
                         [](const std::string& v) { return v.starts_with("LANG="); }))
            more.push_back("LANG=C.UTF-8");
        return more;
    }

    // Starts the bar with `more` in its environment; what it says goes to a file, to show on failure
    // (kept over restarts).
    bool Start(const XSession& session, std::vector<std::string> more = {}) {
        errors_ = Fd(open(said().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        // X11, unless the test gives another platform (which the bar itself replaces by X11).
        if (std::none_of(more.begin(), more.end(),
                         [](const std::string& v) { return v.starts_with("QT_QPA_PLATFORM="); }))
            more.push_back("QT_QPA_PLATFORM=xcb");
        more.push_back("ZARVO_CODEPAGE=65001");
        // A sanitizer build's reports go to files of the bar's folder, for the test to show; ahead
        // of the test's own options, which the session passes on after these.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const char* given = std::getenv(name);
            more.push_back(std::string(name) + "=" + (given != nullptr ? std::string(given) + ":" : "") +
                           "log_path=" + (folder_ / "sanitizer").string());
        }
        std::vector<std::string> argv = wrapper_;
        argv.push_back(Program().string());
        argv.insert(argv.end(), arguments_.begin(), arguments_.end());
        process_ = std::make_unique<ChildProcess>(argv, session.Environment(UserEnvironment(std::move(more))),
                                                  -1, errors_.Get());
        return process_->Started();
    }

    // The bar's window once it is there; empty if it did not come up.
    std::string Window(const XSession& session) const {
        const Output search = session.Run({"xdotool", "search", "--sync", "--name", "^Zarvo for Win$"},
                                          std::chrono::seconds(15));
        return search.out.substr(0, search.out.find('\n'));
    }

    // Waits until the bar's client area is at `x`, `y` (device pixels) in its size of 185 × 36
    // pixels, `scale` device pixels each; the geometry last seen.
    WindowGeometry WaitAt(const XSession& session, const std::string& window, int x, int y,
                          int scale = 1) const {
        WindowGeometry at;
        testing_support::WaitFor([&] {
            at = session.Geometry(window);
            return IsAt(at, x, y, scale);
        });
        return at;
    }
    static bool IsAt(const WindowGeometry& at, int x, int y, int scale = 1) {
        return at.x == x && at.y == y && at.width == 185 * scale && at.height == 36 * scale;
    }
    // The first activation's corner: the client area at the screen's origin.
    WindowGeometry WaitInCorner(const XSession& session, const std::string& window, int scale = 1) const {
        return WaitAt(session, window, 0, 0, scale);
    }
    static bool InCorner(const WindowGeometry& at, int scale = 1) { return IsAt(at, 0, 0, scale); }

    std::optional<int> Wait(std::chrono::milliseconds timeout) { return process_->Wait(timeout); }
    // Ends the bar as the desktop's log-out would (SIGTERM), for a restart.
    void Stop() { process_.reset(); }
    void Signal(int signal) { process_->Signal(signal); }
    bool Running() { return process_ && process_->Running(); }
    std::string Said() const { return testing_support::ReadBytes(said()); }
    // The processor time that the bar and its children (those it has reaped and those that run) have
    // spent so far: what its work cost, however busy the machine is.
    std::chrono::milliseconds ProcessorTime() const {
        if (!process_) return {};
        const pid_t pid = process_->Pid();
        long ticks = TicksOf(pid, true);
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::istringstream children(testing_support::ReadBytes(task.path() / "children"));
            for (pid_t child = 0; children >> child;)
                ticks += TicksOf(child, false);
        }
        return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
    }
    // Waits for `ready` while the bar and its children spend at most `budget` of processor time (a
    // time on the clock would run out on a busy machine while the work waits for a processor);
    // within a few minutes on the clock in any case, for a bar that waits on nothing at all.
    template <class Predicate> bool WaitForWithin(Predicate ready, std::chrono::milliseconds budget) const {
        const std::chrono::milliseconds start = ProcessorTime();
        return testing_support::WaitFor([&] { return ready() || ProcessorTime() - start > budget; },
                                        std::chrono::minutes(5)) &&
               ready();
    }
    // Whether the bar runs, or how it ended, and where each of its threads is while it runs (by
    // gdb), to show when the bar is stuck or gone.
    std::string Threads(const XSession& session) {
        if (!Running())
            return "the bar " + (process_ ? process_->State() : std::string("never started")) + "\n";
        if (!FindProgram("gdb")) return "(gdb is not installed: no threads to show)\n";
        const Output dump = session.Run(
            {"gdb", "-p", std::to_string(process_->Pid()), "-batch", "-nx", "-ex", "thread apply all bt"},
            std::chrono::seconds(60));
        return "the bar's threads:\n" + dump.out + dump.err;
    }
    // What a sanitizer build of the bar reported (sanitizer.<pid> files); empty when all was clean.
    std::string SanitizerReports() const {
        std::string reports;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with("sanitizer"))
                reports += entry.path().string() + ":\n" + testing_support::ReadBytes(entry.path());
        return reports;
    }

private:
    std::filesystem::path said() const { return folder_ / "stderr.txt"; }
    // Clock ticks of `pid` from /proc/<pid>/stat (utime, stime and, with `reaped`, cutime and
    // cstime); 0 for a process that is gone.
    static long TicksOf(pid_t pid, bool reaped) {
        const std::string stat = testing_support::ReadBytes("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) return 0;
        std::istringstream fields(stat.substr(end + 1));
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        // From the state (the third field) on: utime, stime, cutime, cstime are the 14th to 17th.
        if (field.size() < 15) return 0;
        long ticks = std::stol(field[11]) + std::stol(field[12]);
        if (reaped) ticks += std::stol(field[13]) + std::stol(field[14]);
        return ticks;
    }

    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::vector<std::string> arguments_;
    std::vector<std::string> wrapper_;
    Fd errors_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace qt_testing
