// The hostile inputs, each through the platform call the bar makes with it, against the bar's goals:
// no call over 1 s on its thread, no process over 256 MB. Every case runs in a fresh process of its
// own (this program again, with --case), so that its peak resident memory (wait4) is its own; the
// inputs are made beforehand, by the parent. Where a case makes several calls, the slowest counts.
//
//   hostile_figures [--quick] [--check] [--only NAME] [--keep]
//     --quick   inputs a tenth of their size or less, for CI (a minute at most)
//     --check   exit 1 when a case misses a goal (else 0 whenever every case ran)
//     --only    the cases whose name holds NAME
//     --keep    leave the inputs' folder in place
#include "hostile_drawings.h"
#include "hostile_images.h"
#include "hostile_inputs.h"
#include "kernel/profile_document.h"
#include "shell/child_reaper.h"
#include "shell/image_decoder.h"
#include "win16.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Both goals are exclusive bounds: main marks a case as passed when its slowest call took less
// than 1.0 s and its peak lies below 256.0, so a call of exactly 1.0 s misses.
constexpr double goalSeconds = 1.0;
// Compared with ru_maxrss divided by 1024, so the unit is 1024 x 1024 bytes: a peak of 262 144
// kilobytes gives exactly 256.0 and misses the goal.
constexpr double goalMegabytes = 256.0;
// A case that runs longer than this is killed and reported as such.
constexpr auto caseTimeLimit = 180s;

// What a case's process measured: its slowest call, and how many it made.
struct Measured {
    // Starts at zero, so that the first timed call replaces it. WritersLoop fills it by hand
    // instead, from the figure that its child process measured.
    Clock::duration slowest{};
    // Printed by CaseMain and read back by RunCase; main adds the count to the table's row when it
    // is above 1.
    int calls = 0;
    std::string note; // what the calls returned, in a few words
};

// Times `call`, keeping the slowest of the calls so far.
template <typename Call> auto Timed(Measured& m, Call call) {
    // The clock covers the whole of `call`, including the destructors of its locals, which is how
    // an ActionScope inside the lambda has its end timed too. The callable must return a value,
    // because the result is stored before the second clock reading.
    const auto begin = Clock::now();
    auto result = call();
    m.slowest = std::max(m.slowest, Clock::now() - begin);
    ++m.calls;
    return result;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The owner's execute bit is what lets the script be found and started through PATH, as
// OpenDocument arranges it.
void WriteScript(const fs::path& path, std::string_view text) {
    WriteFile(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// ---- settings files ----

std::string ReadSetting(const fs::path& file, const char* section, const char* key) {
    // A key that is not there comes back as "(default)", so a note or a comparison can tell it
    // from a value that was stored. Landed relies on this: a lost key does not equal "1".
    char buffer[256];
    win16::GetPrivateProfileString(section, key, "(default)", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// Inside an ActionScope a true result says that the write was accepted, not that it reached the
// disk; SaveAction learns of the commit through its callback.
bool WriteSetting(const fs::path& file, const char* section, const char* key, const char* value) {
    return win16::WritePrivateProfileString(section, key, value, file.c_str()) == win16::TRUE;
}

// One section "many" of `keys` keys, lines ended by `end`.
std::string KeysText(int keys, std::string_view end) {
    // Each line is "k", six digits and "=v", nine bytes, plus the line end. With a one-byte end,
    // 100 000 keys make 1 000 000 bytes after the header. The padding keeps the names equally long
    // for numbers below a million.
    std::string text = "[many]" + std::string(end);
    char line[32];
    for (int n = 0; n < keys; ++n) {
        const int length = std::snprintf(line, sizeof line, "k%06d=v", n);
        text.append(line, static_cast<std::size_t>(length)).append(end);
    }
    return text;
}

// About `bytes` of sections of 1 000 keys of 40-byte values, LF lines, [last] at the end.
void WriteBigSettings(const fs::path& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string value(40, 'v');
    // Counts headers and key lines, so the loop stops at most one header and one line past
    // `bytes`. The closing [last] section is not counted; it stands at the very end, so that a
    // look-up of its key has all the rest of the file before it.
    std::size_t written = 0;
    char line[96];
    for (long n = 0; written < bytes; ++n) {
        // A new section starts at every thousandth key: n = 2000 writes [s2] and then k0, because
        // the key's number is n % 1000. Key names therefore repeat between sections but not within
        // one.
        if (n % 1000 == 0) {
            const int length = std::snprintf(line, sizeof line, "[s%ld]\n", n / 1000);
            out.write(line, length);
            written += static_cast<std::size_t>(length);
        }
        const int length = std::snprintf(line, sizeof line, "k%ld=%s\n", n % 1000, value.c_str());
        out.write(line, length);
        written += static_cast<std::size_t>(length);
    }
    out << "[last]\nkey=found\n";
}

void WriteSections(const fs::path& path, int sections) {
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (int n = 0; n < sections; ++n)
        out.write(line, std::snprintf(line, sizeof line, "[s%d]\nk=v\n", n));
    out << "[last]\nkey=found\n";
}

// ---- icons ----

std::string ManyPaths(int paths) {
    // Each path is a square of one unit, laid out row by row on the 48 x 48 canvas: n = 100 lands
    // at x = 4, y = 2. After 2304 squares the grid is full and the next ones cover the earlier
    // ones in other colours, so 300 000 paths lie about 130 deep.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>\n";
    char line[96];
    for (int n = 0; n < paths; ++n)
        svg.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line,
                                                                "<path d='M%d %dh1v1h-1z' fill='#%06x'/>\n",
                                                                n % 48, n / 48 % 48, n % 0xFFFFFF)));
    return svg + "</svg>\n";
}

// Theme "Hostile" in the two base folders of `root`, each index listing `folders` size folders that
// all exist, with 16 parents that each inherit all the others and Hostile again.
void MakeHostileThemes(const fs::path& root, int folders) {
    // The loop below runs from -1, which stands for Hostile itself, to 15, giving 17 themes in
    // each of two base folders. With 4096 size folders each, that makes 34 index files and 139 264
    // directories, all created by the parent before the case is timed.
    constexpr int parents = 16;
    const std::string index = bench::HostileThemeIndex(folders, parents);
    for (const char* base : {"home/.local/share/icons", "data/icons"})
        for (int p = -1; p < parents; ++p) {
            // The index file is written before the size folders because WriteFile creates the
            // theme's directory, which create_directory needs as an existing parent.
            const fs::path theme = root / base / (p < 0 ? "Hostile" : "Parent" + std::to_string(p));
            WriteFile(theme / "index.theme", index);
            for (int f = 0; f < folders; ++f)
                fs::create_directory(theme / ("s" + std::to_string(f)));
        }
    // Nothing here creates an icon called missing-icon, so a look-up cannot end early with a hit
    // in one of the themes.
    WriteFile(root / "entry.desktop", "[Desktop Entry]\nType=Application\nExec=true\nIcon=missing-icon\n");
}

// The desktop's folders under `root`, as the icon and application look-ups read them.
void UseDesktopUnder(const fs::path& root) {
    // Called from run(), in the case's own process, and before the first look-up there. Called
    // from make() it would change the parent's environment, which the cases started later inherit.
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
    setenv("ZARVO_ICON_THEME", "Hostile", 1);
}

// The handle is kept as a number because it is still needed after the icon is destroyed. Only
// values above 1 are real icons to be released; 0 stands for no icon and 1 for a file that is not
// an icon file, and each gets its own words in the note.
std::string Extract(Measured& m, const fs::path& file) {
    const win16::HICON icon =
        Timed(m, [&] { return win16::ExtractIcon(win16::HINSTANCE{1}, file.c_str(), 0); });
    const auto handle = static_cast<unsigned>(icon);
    if (handle > 1) win16::DestroyIcon(icon);
    return handle > 1 ? "an icon" : handle == 1 ? "not an icon file" : "no icon";
}

std::string Seconds(Clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(d).count());
    return text;
}

// As the bar asks, with an event loop watching the decoder: the call (the calling thread's time,
// after which the slot shows its number) and the time until the verdict arrives, then the call
// again for what was kept.
std::string ExtractWatched(Measured& m, const fs::path& file) {
    // The hook below keeps a reference to this local list, adding a descriptor when the platform
    // asks for it to be watched and erasing it afterwards. The hook must therefore be taken away
    // again before the function returns.
    std::vector<int> watched;
    win16::SetChildWatchHook([&watched](int fd, bool on) {
        if (on)
            watched.push_back(fd);
        else
            std::erase(watched, fd);
    });
    const auto begin = Clock::now();
    const std::string first = Extract(m, file);
    // Asked straight after the first call, before the loop makes further platform calls that could
    // set another error. If the decoder is still at work, the note begins with "number" in place
    // of the first call's answer.
    const bool pending = win16::GetLastError() == win16::ERROR_IO_PENDING;
    // The loop: woken by the decoder's descriptors, as the bar's is.
    while (win16::DecoderProcess() != -1 && Clock::now() - begin < caseTimeLimit) {
        // Built anew on each turn, since reaping a child can make the hook change the list of
        // watched descriptors.
        std::vector<pollfd> fds;
        for (const int fd : watched)
            fds.push_back({fd, POLLIN, 0});
        // The limit of 100 ms keeps the loop turning even when no descriptor is ready or none is
        // watched, so that the decoder's end and the case's time limit are checked again.
        poll(fds.data(), fds.size(), 100);
        win16::ReapEndedChildren();
    }
    // Measured from before the first call, so it is the whole wait for the verdict. It goes into
    // the note and is not held against the goal for a single call.
    const Clock::duration verdict = Clock::now() - begin;
    // A separate record for the repeated call: its time is reported in microseconds in the note
    // and changes neither the slowest call nor the count in `m`.
    Measured again;
    const std::string kept = Extract(again, file);
    // Must come before the return, because the hook refers to `watched`, which ends with this
    // function.
    win16::SetChildWatchHook(nullptr);
    // In a few words: what the slot shows at once, the verdict and when, the call once it is kept.
    return std::string(pending ? "number" : first) + "; " + kept + " at " + Seconds(verdict) + "; kept " +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(again.slowest).count()) +
           " us";
}

// ---- documents ----

// A document, an xdg-open that does nothing, and an xdg-mime whose answers `answers` gives (shell
// commands for "filetype" and "default").
void MakeHelper(const fs::path& root, std::string_view filetype, std::string_view application) {
    WriteFile(root / "notes.txt", "some notes\n");
    WriteScript(root / "bin/xdg-open", "#!/bin/sh\nexit 0\n");
    // The second argument selects the answer, as in "xdg-mime query filetype FILE". The two texts
    // are inserted as shell code and not as quoted words, so "sleep 0.9; echo text/plain" runs as
    // two commands before the ";;".
    WriteScript(root / "bin/xdg-mime", "#!/bin/sh\ncase $2 in\nfiletype) " + std::string(filetype) +
                                           " ;;\ndefault) " + std::string(application) + " ;;\nesac\n");
}

std::string OpenDocument(Measured& m, const fs::path& root) {
    // The folder with the scripts comes first, so its xdg-open and xdg-mime win over installed
    // ones. The system folders stay on the path because the scripts themselves use sleep, head and
    // tr.
    setenv("PATH", ((root / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    // The journal's line of a refused start, kept to be measured.
    const fs::path journal = root / "journal";
    const int file = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // RunCase has pointed standard error at /dev/null; from here on it goes to the journal file,
    // whose size the note reports. The duplicate does not carry the close-on-exec flag of `file`,
    // so started programs write there as well.
    dup2(file, STDERR_FILENO);
    ::close(file);
    const auto code = static_cast<unsigned>(Timed(m, [&] {
        return win16::ShellExecute(win16::HWND{}, nullptr, (root / "notes.txt").c_str(), "", "",
                                   win16::SW_SHOW);
    }));
    // By the Windows convention, a value above 32 means that the document was started, and a
    // smaller one is an error code.
    return "returned " + std::to_string(code) + ", journal " + std::to_string(fs::file_size(journal)) +
           " bytes";
}

// ---- the cases ----

struct Case {
    // Serves as the folder's name, as the argument after --case and as the text that --only
    // searches. It must be unique, because CaseMain runs the first case that matches. Main also
    // looks for "lock-held" by name to decide when to hold the lock.
    const char* name;
    const char* what;
    // May be null: the table then shows `what` in a quick run too, as for cases whose input is the
    // same size either way.
    const char* quickWhat; // what --quick makes of it, when it makes it smaller
    // Runs in the parent, before the case's process is started, so the time to make the inputs
    // does not count. What it learns can reach run() only through files under `root`, because
    // run() belongs to a table built again in another process.
    std::function<void(const fs::path& root, bool quick)> make;
    // Runs in the case's own process, started afresh, so it may change the environment, the limits
    // and the standard streams without touching other cases.
    std::function<Measured(const fs::path& root)> run;
    // What the case's process has in its environment besides the parent's (NAME=value).
    std::vector<std::string> environment = {};
};

int Scaled(bool quick, int full) {
    return quick ? full / 10 : full;
}

// ---- saves: the commits of actions, carried out off the calling thread ----

// --quick, for the cases whose run() needs to know: a mark that make() leaves.
void MarkQuick(const fs::path& root, bool quick) {
    // A file is used because make() and run() are executed by different processes, and the command
    // line between them carries the case's name and folder but not the --quick switch.
    if (quick) WriteFile(root / "quick", "");
}
bool IsQuick(const fs::path& root) {
    return fs::exists(root / "quick");
}

std::string SaveOutcome(win16::DWORD error) {
    switch (error) {
    case win16::ERROR_SUCCESS:
        return "landed";
    case win16::ERROR_LOCK_VIOLATION:
        return "refused: the lock never came";
    case win16::ERROR_SHARING_VIOLATION:
        return "refused: kept open for writing";
    case win16::ERROR_DISK_FULL:
        return "refused: disk full";
    case win16::ERROR_FILE_TOO_LARGE:
        return "refused: too large";
    case win16::ERROR_NOT_ENOUGH_QUOTA:
        return "refused: over the process's file-size limit";
    default:
        return "refused: error " + std::to_string(error);
    }
}

// One action of writes to [CONFIG] of `file`, as a dialog's OK makes them: the case's time is the
// calling thread's; the note says what became of the commit and when (or that it was not waited for).
Measured SaveAction(const fs::path& file, const std::vector<std::string>& keys, bool waitForOutcome = true,
                    const std::string& value = "1") {
    Measured m;
    // Shared, because the callback can outlive this function when the outcome is not waited for,
    // and because a promise cannot be copied while the callback object may have to be.
    const auto outcome = std::make_shared<std::promise<win16::DWORD>>();
    std::future<win16::DWORD> known = outcome->get_future();
    const auto start = Clock::now();
    // The scope object is destroyed when the lambda returns, still within the timed call, so
    // whatever ending the action costs the calling thread is counted.
    const bool queued = Timed(m, [&] {
        const win16::ActionScope action;
        // The write stands before "&& all" in the loop, so the remaining keys are still attempted
        // after one has been refused; with the operands swapped, the first refusal would skip the
        // rest.
        bool all = true;
        for (const std::string& key : keys)
            all = WriteSetting(file, "CONFIG", key.c_str(), value.c_str()) && all;
        win16::CommitActionWrites([outcome](win16::DWORD error) { outcome->set_value(error); });
        return all;
    });
    // After a refused write the future is left alone: the code does not count on the callback
    // being called then, and waiting for it could block the case until it is killed.
    if (!queued) {
        m.note = "refused at once";
    } else if (!waitForOutcome) {
        m.note = "commit waiting (not waited for)";
    } else {
        // Waits outside Timed, so a slow disk or a held lock shows up in the note and not in the
        // calling thread's time. The seconds given there run from before the action began, not
        // from its end.
        const win16::DWORD error = known.get();
        m.note = SaveOutcome(error) + " after " + Seconds(Clock::now() - start);
    }
    return m;
}

// A process of its own that holds the settings lock of `file` for `hold`, then exits.
pid_t HoldLockFor(const fs::path& file, std::chrono::milliseconds hold) {
    // The pipe tells the parent when the lock is held. Without it the case could go for the lock
    // first and measure nothing; with it, a normal return comes after the child has taken the
    // lock.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        // The lock is not released by hand: it goes when the process exits and its descriptor is
        // closed. The hold is counted from just after the lock was taken.
        std::this_thread::sleep_for(hold);
        _exit(0);
    }
    // The parent's copy of the write end is closed before the read. If the child exits without the
    // lock, the read then meets the end of the pipe and returns, instead of waiting for a byte
    // that nobody can send.
    char held = 0;
    ::close(ready[1]);
    (void)!read(ready[0], &held, 1);
    ::close(ready[0]);
    return pid;
}

int Reaped(pid_t pid) {
    int status = 0;
    // The check on `pid` matters: given -1, as after a failed fork, waitpid would wait for any
    // child at all, and 0 would mean any child of the process group. The result is the exit
    // status, or 128 plus the signal, so a process ended by SIGKILL gives 137.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// How many of `keys` keys "<prefix><n>" of [CONFIG] hold "1".
int Landed(const fs::path& file, const std::string& prefix, int keys) {
    // The call with nothing but nulls makes the platform let go of what it has cached, by the
    // Windows convention, so that the reads below see what other processes have written to the
    // file.
    win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
    int landed = 0;
    for (int n = 0; n < keys; ++n)
        landed += ReadSetting(file, "CONFIG", (prefix + std::to_string(n)).c_str()) == "1";
    return landed;
}

// `actions` actions of one key each, flushed after each, as a bar whose OK is pressed again and
// again; the slowest action on the calling thread counts.
void SaveActions(Measured& m, const fs::path& file, const std::string& prefix, int actions) {
    // Each key has a number of its own, so a lost write stays visible: Landed later asks for the
    // same names, for instance w3_0 to w3_19.
    for (int n = 0; n < actions; ++n) {
        Timed(m, [&] {
            const win16::ActionScope action;
            return WriteSetting(file, "CONFIG", (prefix + std::to_string(n)).c_str(), "1");
        });
        // Flushed outside the timed call, so the wait for the disk does not count, and before the
        // next action, so that each action's write is carried out on its own.
        win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
    }
}

// An entry for Case::environment. RunCase sets it between fork and exec, since the dynamic loader
// reads LD_PRELOAD when a program starts; set inside run() it would come too late for the process
// being measured.
const std::string kSlowFsync = std::string("LD_PRELOAD=") + ZARVO_SLOW_FSYNC;

// The writers' loop: programs that save the file in place (open with truncation, half of it, a
// pause, the rest), `rounds` times, against a bar (a child of this process) that commits one action
// after another; the note gives the writers' saves lost per 1 000, and the slowest call is the
// bar's slowest action on its calling thread. `gap` is the longest pause between two saves, in
// which the bar's commits get their turn.
Measured WritersLoop(const fs::path& file, int rounds, std::chrono::microseconds gap) {
    WriteFile(file, "[CONFIG]\nEDITER=NOTEPAD.EXE\n");
    // The parent creates this file to end the bar's loop, which looks for it before each action.
    // It lies beside the settings file, in the case's folder.
    const fs::path stop = file.string() + ".stop";
    int slowest[2];
    if (pipe(slowest) != 0) return {};
    const pid_t bar = fork();
    if (bar == 0) {
        close(slowest[0]);
        Measured m;
        for (int n = 0; !fs::exists(stop); ++n) {
            Timed(m, [&] {
                const win16::ActionScope action;
                return WriteSetting(file, "bar", ("b" + std::to_string(n)).c_str(), "1");
            });
            win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
        }
        // The child's memory is its own after the fork, so its slowest time has to travel back
        // through the pipe, as a plain count of nanoseconds.
        const long long ns = std::chrono::nanoseconds(m.slowest).count();
        _exit(write(slowest[1], &ns, sizeof ns) == sizeof ns ? 0 : 1);
    }
    // With its own write end closed, the parent's later read ends even if the bar exits without
    // sending its figure; the slowest time then stays at zero.
    close(slowest[1]);
    // Reads and parses the file from the start on each use, past the platform's cached settings,
    // so that the writers see what is really in the file at that moment.
    const auto parsed = [&] {
        std::ifstream in(file, std::ios::binary);
        return win16::profile::ProfileDocument::Parse(std::string(std::istreambuf_iterator<char>(in), {}),
                                                      win16::CodePage::Utf8);
    };
    // The writers begin once the bar's first key can be read from the file, so that both sides are
    // at work from the first counted round.
    while (!parsed().Find("bar", "b0"))
        std::this_thread::sleep_for(1ms);
    // A fixed seed gives the same sequence of pauses in each run; how they fall against the bar's
    // commits still depends on the scheduler.
    std::mt19937 random(28);
    int replacements = 0;
    ino_t last = 0;
    for (int round = 0; round < rounds; ++round) {
        auto document = parsed();
        document.Set("writers", "w" + std::to_string(round), std::to_string(round));
        const std::string bytes = document.Serialize();
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        struct stat info {};
        fstat(fd, &info);
        // A changed inode number means that the name now refers to another file, so the bar has
        // put a new one in place since the previous round. The first round has nothing to compare
        // with. Several replacements between two rounds count as one.
        replacements += round > 0 && info.st_ino != last;
        last = info.st_ino;
        const std::size_t half = bytes.size() / 2;
        // The comma expression puts the pause between the two writes and always yields true, so
        // that the chain goes on to the second half. The pause is 0 to 399 microseconds, during
        // which the file holds half of its text.
        const bool whole = ::write(fd, bytes.data(), half) == static_cast<ssize_t>(half) &&
                           (std::this_thread::sleep_for(std::chrono::microseconds(random() % 400)), true) &&
                           ::write(fd, bytes.data() + half, bytes.size() - half) ==
                               static_cast<ssize_t>(bytes.size() - half);
        ::close(fd);
        if (!whole) return {};
        // The remainder gives 0 up to one microsecond less than `gap`, so `gap` must be above
        // zero; 6000us allows pauses of up to 5999 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % gap.count()));
    }
    // The bar notices the mark after the action it is in, then sends its figure and exits. The
    // read below waits for that, and the file is judged once the bar has been reaped, when nothing
    // writes to it any more.
    WriteFile(stop, "");
    long long ns = 0;
    Measured m;
    if (read(slowest[0], &ns, sizeof ns) == sizeof ns) m.slowest = std::chrono::nanoseconds(ns);
    close(slowest[0]);
    waitpid(bar, nullptr, 0);
    const auto document = parsed();
    // A save counts as lost when its key is absent or holds another value in the final file. Only
    // the writers' keys are checked, not the bar's own b0, b1 and so on.
    int lost = 0;
    for (int round = 0; round < rounds; ++round)
        lost += document.Find("writers", "w" + std::to_string(round)) != std::to_string(round);
    // The count shown in the table is that of the writers' rounds, not of the bar's actions,
    // although the slowest time beside it is the bar's.
    m.calls = rounds;
    // Whole-number arithmetic: 3 lost of 300 gives 10 per 1000, and 1 lost of 2000 gives 0, which
    // is why the plain counts follow in brackets. The maximum keeps a run of zero rounds from
    // dividing by zero.
    m.note = std::to_string(lost * 1000 / std::max(rounds, 1)) + " writers' saves lost per 1000 (" +
             std::to_string(lost) + " of " + std::to_string(rounds) + "; the bar replaced the file " +
             std::to_string(replacements) + " times among them)";
    return m;
}

// The settings on a FUSE file system that answers each operation after 300 ms (a slow network
// mount), the file named through a link beside the program as a copy's own would be: the bar
// thread's longest call after its first read, over the reads of the set-up and a drop and an OK of
// four keys. The first read waits for the disk; nothing after it may.
Measured SlowFileSystem(const fs::path& root) {
    Measured m;
    const fs::path back = root / "back", mount = root / "mount";
    fs::create_directories(back);
    fs::create_directories(mount);
    // Written to the folder behind the mount, before the server starts, so that preparing the file
    // does not pay the delay.
    WriteFile(back / "zarvowin.ini", "[CONFIG]\nEDITER=vi\n[RUN1]\nTitle=t\nFile=/bin/true\n");
    const pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/python3", "python3", ZARVO_SLOW_FS, back.c_str(), mount.c_str(), "0.3", nullptr);
        _exit(127);
    }
    const auto mounted = [&] {
        // The type has to be compared too: before the mount, statfs succeeds as well, for the
        // ordinary folder that the mount will cover.
        struct statfs info {};
        return ::statfs(mount.c_str(), &info) == 0 && info.f_type == 0x65735546;
    };
    // Asks up to 100 times with 50 ms between, so the server has about five seconds to bring the
    // mount up.
    for (int n = 0; n < 100 && !mounted(); ++n)
        std::this_thread::sleep_for(50ms);
    // Where the mount cannot be made, the server is ended and the case returns with no timed calls
    // and the reason in its note. It still counts as a case that ran.
    if (!mounted()) {
        kill(server, SIGTERM);
        Reaped(server);
        m.note = "no FUSE mount (python3-fusepy, /dev/fuse)";
        return m;
    }
    const fs::path file = root / "zarvowin.ini";
    fs::create_symlink(mount / "zarvowin.ini", file);
    // Timed by hand so that this one read stays out of `m`: it is allowed to wait for the disk and
    // appears in the note alone.
    const auto firstStart = Clock::now();
    (void)ReadSetting(file, "CONFIG", "EDITER");
    const auto first = Clock::now() - firstStart;
    for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
        Timed(m, [&] { return ReadSetting(file, "CONFIG", key); });
    // RUN2 to RUN4 are not in the file, so these reads cover absent sections as well. With the
    // four reads above and the one action below, the case reports 13 calls.
    for (int n = 1; n <= 4; ++n)
        for (const char* key : {"Title", "File"})
            Timed(m, [&] { return ReadSetting(file, ("RUN" + std::to_string(n)).c_str(), key); });
    Measured save = SaveAction(file, {"ONTOP", "TOP", "LEFT", "EDITER"});
    // SaveAction keeps a record of its own, so its slowest time and its count are merged into this
    // one by hand.
    m.slowest = std::max(m.slowest, save.slowest);
    m.calls += save.calls;
    m.note = "read 1: " + Seconds(first) + "; OK " + save.note;
    kill(server, SIGTERM);
    // The lazy unmount detaches the folder even if something still uses it. It is done before the
    // case ends because the parent then deletes the whole folder and would otherwise walk into the
    // mount.
    std::system(("fusermount -u -z " + mount.string() + " 2>/dev/null").c_str());
    Reaped(server);
    return m;
}

void AddSaveCases(std::vector<Case>& cases) {
    cases.push_back({"slow-file-system",
                     "settings on a file system of 300 ms per operation: the set-up's reads and an OK",
                     nullptr, [](const fs::path&, bool) {},
                     [](const fs::path& root) { return SlowFileSystem(root); }});
    cases.push_back({"lock-held-8s", "settings lock held 8 s by another process: an action of four keys",
                     "settings lock held 0.8 s by another process: an action of four keys",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "held.ini", "[CONFIG]\nONTOP=0\n");
                         MarkQuick(root, quick);
                     },
                     [](const fs::path& root) {
                         // HoldLockFor returns once the lock is held, so the action below is sure
                         // to meet it. The holder is reaped after the outcome is known, which
                         // leaves no process behind when the case ends.
                         const pid_t holder = HoldLockFor(root / "held.ini", IsQuick(root) ? 800ms : 8000ms);
                         Measured m = SaveAction(root / "held.ini", {"ONTOP", "TOP", "LEFT", "EDITER"});
                         Reaped(holder);
                         return m;
                     }});
    cases.push_back({"slow-flush",
                     "1.5 s flush: an action of four keys",
                     "0.15 s flush: an action of four keys",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "slow.ini", "[CONFIG]\nONTOP=0\n");
                         MarkQuick(root, quick);
                     },
                     [](const fs::path& root) {
                         if (IsQuick(root))
                             setenv("ZARVO_SLOW_FSYNC_MS", "150", 1); // the shim reads it at each flush
                         return SaveAction(root / "slow.ini", {"ONTOP", "TOP", "LEFT", "EDITER"});
                     },
                     {kSlowFsync, "ZARVO_SLOW_FSYNC_MS=1500"}});
    cases.push_back({"stopped-waiter", "another copy stopped while it waits for the lock: an action", nullptr,
                     [](const fs::path& root, bool) { WriteFile(root / "stop.ini", "[CONFIG]\n"); },
                     [](const fs::path& root) {
                         const fs::path file = root / "stop.ini";
                         // The times interlock: the lock is held for 300 ms and the waiter is
                         // stopped after about 100 ms, so it is caught while the lock is still
                         // taken. When the holder exits, the stopped process is still there as a
                         // competitor for the action's commit.
                         const pid_t holder = HoldLockFor(file, 300ms);
                         const pid_t waiter = fork();
                         if (waiter == 0) _exit(WriteSetting(file, "CONFIG", "theirs", "1") ? 0 : 1);
                         std::this_thread::sleep_for(100ms);
                         kill(waiter, SIGSTOP);
                         Measured m = SaveAction(file, {"mine"});
                         // SIGKILL ends a stopped process too, so the waiter need not be continued
                         // first. It is killed after the action's outcome is known, as its
                         // presence is the point of the case.
                         kill(waiter, SIGKILL);
                         Reaped(waiter);
                         Reaped(holder);
                         return m;
                     }});
    cases.push_back({"eight-writers",
                     "eight copies saving at once, 60 ms flush, 20 actions each (slowest)",
                     "eight copies saving at once, 10 ms flush, 5 actions each (slowest)",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "eight.ini", "[CONFIG]\n");
                         MarkQuick(root, quick);
                     },
                     [](const fs::path& root) {
                         const fs::path file = root / "eight.ini";
                         const int actions = IsQuick(root) ? 5 : 20;
                         if (IsQuick(root)) setenv("ZARVO_SLOW_FSYNC_MS", "10", 1);
                         const auto start = Clock::now();
                         std::vector<pid_t> others;
                         // Seven children and this process make the eight writers. Each has its
                         // own key prefix, so no writer overwrites another's key, and any key
                         // absent at the end is a lost save.
                         for (int w = 1; w < 8; ++w) {
                             const pid_t pid = fork();
                             if (pid == 0) {
                                 Measured ignored;
                                 SaveActions(ignored, file, "w" + std::to_string(w) + "_", actions);
                                 std::fflush(stdout);
                                 _exit(0);
                             }
                             others.push_back(pid);
                         }
                         Measured m;
                         SaveActions(m, file, "w0_", actions);
                         for (const pid_t pid : others)
                             Reaped(pid);
                         // Taken after all the writers are done and before the check, so the reads
                         // of the 160 keys (40 in a quick run) are not part of the time shown.
                         const auto spent = Clock::now() - start;
                         int landed = 0;
                         for (int w = 0; w < 8; ++w)
                             landed += Landed(file, "w" + std::to_string(w) + "_", actions);
                         m.note = std::to_string(landed) + " of " + std::to_string(8 * actions) +
                                  " keys landed in " + Seconds(spent);
                         return m;
                     },
                     {kSlowFsync, "ZARVO_SLOW_FSYNC_MS=60"}});
    cases.push_back(
        {"in-place-writer", "an editor saving in place, 1.5 s pauses, 3 saves: actions meanwhile",
         "an editor saving in place, 0.3 s pauses, 1 save: actions meanwhile",
         [](const fs::path& root, bool quick) {
             // The 200 known lines are the measure for tearing: the editor keeps them in each of
             // its saves, so one that is absent or changed at the end was lost on the way.
             std::string base = "[links]\n";
             for (int i = 0; i < 200; ++i)
                 base += "File" + std::to_string(i) + "=/usr/bin/program" + std::to_string(i) + "\n";
             WriteFile(root / "edited.ini", base);
             MarkQuick(root, quick);
         },
         [](const fs::path& root) {
             const fs::path file = root / "edited.ini";
             const bool quick = IsQuick(root);
             const pid_t editor = fork();
             if (editor == 0) {
                 // Reads the file, then truncates it and writes it back in four pieces,
                 // without any lock, pausing between them.
                 for (int round = 0; round < (quick ? 1 : 3); ++round) {
                     std::ifstream in(file, std::ios::binary);
                     std::string text{std::istreambuf_iterator<char>(in), {}};
                     text += "[editor" + std::to_string(round) + "]\nsaved=1\n";
                     const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                     // The added 1 keeps the pieces at four when the size is not a multiple of
                     // four: 4002 bytes give a step of 1001 and pieces at 0, 1001, 2002 and 3003,
                     // where a step of 1000 would need a fifth.
                     const std::size_t step = text.size() / 4 + 1;
                     for (std::size_t at = 0; fd >= 0 && at < text.size(); at += step) {
                         (void)!::write(fd, text.data() + at, std::min(step, text.size() - at));
                         // No pause follows the last piece. A full-size save therefore has three
                         // pauses of 1.5 s, about 4.5 s in which the file is shorter than it
                         // should be.
                         if (at + step < text.size()) std::this_thread::sleep_for(quick ? 300ms : 1500ms);
                     }
                     ::close(fd);
                     std::this_thread::sleep_for(200ms); // between two saves of a person's
                 }
                 _exit(0);
             }
             Measured m;
             int saves = 0, landed = 0;
             // With WNOHANG, waitpid gives 0 while the editor runs; the first other answer ends
             // the loop and has reaped the child. The actions so cover the whole time of the
             // editor's saves.
             while (waitpid(editor, nullptr, WNOHANG) == 0) {
                 const std::string key = "k" + std::to_string(saves++);
                 Timed(m, [&] {
                     const win16::ActionScope action;
                     return WriteSetting(file, "CONFIG", key.c_str(), "1");
                 });
                 // The flush is outside the timed call, and its result, 1 for success, is added
                 // up: this counts the actions whose writes were carried out, whereas the timed
                 // call tells merely that they were accepted.
                 landed += win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
                 std::this_thread::sleep_for(20ms);
             }
             // Torn: a line of the editor's text missing once it is done.
             win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
             int torn = 0;
             for (int i = 0; i < 200; ++i)
                 torn += ReadSetting(file, "links", ("File" + std::to_string(i)).c_str()) !=
                         "/usr/bin/program" + std::to_string(i);
             int kept = 0;
             for (int round = 0; round < (quick ? 1 : 3); ++round)
                 kept += ReadSetting(file, ("editor" + std::to_string(round)).c_str(), "saved") == "1";
             m.note = (torn == 0 ? "never torn; " : std::to_string(torn) + " lines lost; ") +
                      std::to_string(kept) + " editor saves kept; " + std::to_string(landed) + " of " +
                      std::to_string(saves) + " saves landed";
             return m;
         }});
    cases.push_back({"full-disk",
                     "a full disk (every flush fails with ENOSPC): an action of four keys",
                     nullptr,
                     [](const fs::path& root, bool) { WriteFile(root / "full.ini", "[CONFIG]\n"); },
                     [](const fs::path& root) {
                         // No disk is really filled: the preloaded library makes each flush fail,
                         // as the environment below asks, and the note shows how the failure
                         // reaches the action's callback.
                         return SaveAction(root / "full.ini", {"ONTOP", "TOP", "LEFT", "EDITER"});
                     },
                     {kSlowFsync, "ZARVO_FSYNC_FAILS_WITH=28"}});
    cases.push_back({"size-limit", "a file-size limit of 4 KiB (ulimit -f): an action of four long keys",
                     nullptr,
                     [](const fs::path& root, bool) {
                         // These are 3911 bytes, 185 short of the limit of 4096. The four lines of
                         // the action take 426 more, so together they pass the limit, although any
                         // one of them would still fit.
                         WriteFile(root / "limited.ini", "[CONFIG]\n;" + std::string(3900, 'x') + "\n");
                     },
                     [](const fs::path& root) {
                         // Set in run(), after the input has been made, and for this process
                         // alone. The hard limit is lowered together with the soft one, so it
                         // cannot simply be raised again by an ordinary user's process.
                         const rlimit limit{4096, 4096};
                         setrlimit(RLIMIT_FSIZE, &limit);
                         return SaveAction(root / "limited.ini", {"ONTOP", "TOP", "LEFT", "EDITER"}, true,
                                           std::string(100, 'v'));
                     }});
    cases.push_back({"in-place-writers",
                     "programs saving the file in place, 2 000 times, against the bar's commits", "300 times",
                     [](const fs::path& root, bool quick) { MarkQuick(root, quick); },
                     [](const fs::path& root) {
                         return WritersLoop(root / "writers.ini", IsQuick(root) ? 300 : 2000, 6000us);
                     }});
    cases.push_back({"in-place-writers-no-lease",
                     "the same, 500 times, where the kernel lends no lease (the writers looked for in /proc)",
                     "100 times",
                     [](const fs::path& root, bool quick) { MarkQuick(root, quick); },
                     [](const fs::path& root) {
                         // The longest pause between two saves is five times that of the case
                         // before, which gives the bar's commits a longer turn here; with 500
                         // rounds, the pauses add up to roughly 7.5 s.
                         return WritersLoop(root / "writers.ini", IsQuick(root) ? 100 : 500, 30000us);
                     },
                     {kSlowFsync, "ZARVO_LEASES_FAIL_WITH=13"}});
}

// Built twice for a case that is run: by the parent, for make() and the table's texts, and by the
// case's process, for run(). State kept in a lambda by make() would therefore not be there in
// run(). The order here is the order in the table.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"cr-only-read", "CR-only settings file, 100 000 keys: a read",
                     "CR-only settings file, 10 000 keys: a read",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "cr.ini", KeysText(Scaled(quick, 100'000), "\r"));
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = Timed(m, [&] { return ReadSetting(root / "cr.ini", "many", "k000001"); });
                         return m;
                     }});
    cases.push_back({"cr-only-write", "CR-only settings file, 100 000 keys: a write",
                     "CR-only settings file, 10 000 keys: a write",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "cr.ini", KeysText(Scaled(quick, 100'000), "\r"));
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note =
                             Timed(m, [&] { return WriteSetting(root / "cr.ini", "many", "k000001", "w"); })
                                 ? "written"
                                 : "refused";
                         return m;
                     }});
    cases.push_back({"big-file-read", "200 MB settings file: a read", "20 MB settings file: a read",
                     [](const fs::path& root, bool quick) {
                         WriteBigSettings(root / "big.ini", (quick ? 20u : 200u) << 20);
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = Timed(m, [&] { return ReadSetting(root / "big.ini", "last", "key"); });
                         return m;
                     }});
    cases.push_back({"big-file-write", "200 MB settings file: a write", "20 MB settings file: a write",
                     [](const fs::path& root, bool quick) {
                         WriteBigSettings(root / "big.ini", (quick ? 20u : 200u) << 20);
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = Timed(m, [&] { return WriteSetting(root / "big.ini", "last", "key", "w"); })
                                      ? "written"
                                      : "refused";
                         return m;
                     }});
    cases.push_back({"keys-listed", "100 000 keys listed (a null key)", "10 000 keys listed (a null key)",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "keys.ini", KeysText(Scaled(quick, 100'000), "\n"));
                     },
                     [](const fs::path& root) {
                         Measured m;
                         // Room for the full answer: a listed name such as k000001 takes eight
                         // bytes with its closing null, 800 000 for all 100 000 keys, against 1
                         // 000 016 here. The size is the same in a quick run.
                         std::string buffer(100'000 * 10 + 16, '\0');
                         const int copied = Timed(m, [&] {
                             // By the Windows convention, a null key asks for the names of all the
                             // section's keys, one after another with a null after each.
                             return win16::GetPrivateProfileString("many", nullptr, "", buffer.data(),
                                                                   static_cast<int>(buffer.size()),
                                                                   (root / "keys.ini").c_str());
                         });
                         m.note = std::to_string(copied) + " bytes";
                         return m;
                     }});
    cases.push_back({"sections-read", "1 M sections: a read of the last",
                     "100 000 sections: a read of the last",
                     [](const fs::path& root, bool quick) {
                         WriteSections(root / "sections.ini", Scaled(quick, 1'000'000));
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = Timed(m, [&] { return ReadSetting(root / "sections.ini", "last", "key"); });
                         return m;
                     }});
    cases.push_back({"sections-write", "1 M sections: a write", "100 000 sections: a write",
                     [](const fs::path& root, bool quick) {
                         WriteSections(root / "sections.ini", Scaled(quick, 1'000'000));
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note =
                             Timed(m, [&] { return WriteSetting(root / "sections.ini", "last", "key", "w"); })
                                 ? "written"
                                 : "refused";
                         return m;
                     }});
    cases.push_back({"lock-held", "settings lock held by another process for good: an action's write",
                     nullptr,
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "locked.ini", "[a]\nk=v\n");
                         // The lock is not taken here but by main, which holds it around the case
                         // by its name. A full run waits for the commit's verdict; a quick run
                         // does not, and ends while the commit is still waiting.
                         MarkQuick(root, quick);
                     },
                     [](const fs::path& root) {
                         Measured m = SaveAction(root / "locked.ini", {"k"}, !IsQuick(root));
                         return m;
                     }});
    cases.push_back({"crowded-folder", "twenty writes beside 300 000 files (the slowest)",
                     "twenty writes beside 30 000 files (the slowest)",
                     [](const fs::path& root, bool quick) {
                         fs::create_directories(root / "crowd");
                         const int files = Scaled(quick, 300'000);
                         for (int n = 0; n < files; ++n) {
                             const std::string name = (root / "crowd" / ("f" + std::to_string(n))).string();
                             // Plain open and close calls, because WriteFile would check the
                             // parent folder and set up a stream for each of the 300 000 empty
                             // files.
                             const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                             if (fd >= 0) ::close(fd);
                         }
                         WriteFile(root / "crowd/settings.ini", "[CONFIG]\nONTOP=0\n");
                     },
                     [](const fs::path& root) {
                         Measured m;
                         int written = 0;
                         for (int n = 0; n < 20; ++n) {
                             // A new key for each write, so that every one of the twenty changes
                             // the file and none can be skipped as already stored.
                             const std::string key = "k" + std::to_string(n);
                             written += Timed(m, [&] {
                                 return WriteSetting(root / "crowd/settings.ini", "CONFIG", key.c_str(), "1");
                             });
                         }
                         m.note = std::to_string(written) + " written";
                         return m;
                     }});
    cases.push_back({"svg-paths", "SVG icon of 300 000 tiny paths, named by a desktop entry",
                     "SVG icon of 30 000 tiny paths, named by a desktop entry",
                     [](const fs::path& root, bool quick) {
                         WriteFile(root / "paths.svg", ManyPaths(Scaled(quick, 300'000)));
                         WriteFile(root / "paths.desktop",
                                   "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                       (root / "paths.svg").string() + "\n");
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = Extract(m, root / "paths.desktop");
                         return m;
                     }});
    cases.push_back(
        {"svgz-bomb", "SVGZ icon that inflates to 2 GiB, named by a desktop entry",
         "SVGZ icon that inflates to 256 MiB, named by a desktop entry",
         [](const fs::path& root, bool quick) {
             // The value is widened to std::size_t before the shift: 2048 shifted by 20 bits is 2
             // 147 483 648, one more than a 32-bit int can hold.
             WriteFile(root / "bomb.svgz", bench::CompressedDrawing(std::size_t{quick ? 256u : 2048u} << 20));
             WriteFile(root / "bomb.desktop", "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                                  (root / "bomb.svgz").string() + "\n");
         },
         [](const fs::path& root) {
             Measured m;
             m.note = Extract(m, root / "bomb.desktop");
             return m;
         }});
    // Raster images that cost their reader dearly, each the icon of a desktop entry, as the bar asks.
    const auto rasterCase = [&cases](const char* name, const char* what, const char* quickWhat,
                                     std::function<std::string(bool quick)> image) {
        cases.push_back({name, what, quickWhat,
                         [image](const fs::path& root, bool quick) {
                             // The file is called image.png whatever `image` returns; the JPEG
                             // case depends on that mismatch between name and content. `image` is
                             // captured by copy because the lambda is called long after rasterCase
                             // has returned.
                             WriteFile(root / "image.png", image(quick));
                             WriteFile(root / "image.desktop",
                                       "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                           (root / "image.png").string() + "\n");
                         },
                         [](const fs::path& root) {
                             Measured m;
                             m.note = ExtractWatched(m, root / "image.desktop");
                             return m;
                         }});
    };
    rasterCase("png-bomb", "PNG icon whose image data inflates to 15 GiB (15 MB)",
               "PNG icon whose image data inflates to 1 GiB (1 MB)",
               [](bool quick) { return hostile_images::InflatingPng(quick ? 1024 : 15 * 1024, 1024); });
    rasterCase("jpeg-scans", "JPEG icon named .png, 1 024 x 1 024, of 1 300 000 scans (13 MB)",
               "JPEG icon named .png, 1 024 x 1 024, of 130 000 scans (1.3 MB)",
               [](bool quick) { return hostile_images::ManyScanJpeg(quick ? 130'000 : 1'300'000); });
    rasterCase("png-plain", "PNG icon of 256 x 256: the decoder's cost per icon, first and kept", nullptr,
               [](bool) { return hostile_images::PlainPng(256, 256); });
    cases.push_back(
        {"png-plain-waited", "PNG icon of 256 x 256 without an event loop, first and kept", nullptr,
         [](const fs::path& root, bool) {
             WriteFile(root / "image.png", hostile_images::PlainPng(256, 256));
             WriteFile(root / "image.desktop", "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                                   (root / "image.png").string() + "\n");
         },
         [](const fs::path& root) {
             Measured m;
             // No watch hook is set in this case, so this is the call as made without an event
             // loop. Its time is copied before the second call, whose record is separate, so the
             // goal is checked against the first one.
             const std::string first = Extract(m, root / "image.desktop");
             const Clock::duration took = m.slowest;
             Measured again;
             Extract(again, root / "image.desktop");
             m.note = first + " in " + Seconds(took) + "; kept " +
                      std::to_string(
                          std::chrono::duration_cast<std::chrono::microseconds>(again.slowest).count()) +
                      " us";
             return m;
         }});
    // Drawings that name what lies outside them or cost their reader dearly, each the icon of a
    // desktop entry: decoded in a child with limits, whose peak counts in the case's.
    const auto drawingCase = [&cases](const char* name, const char* what, const char* quickWhat,
                                      std::function<std::string(const fs::path& root, bool quick)> drawing) {
        cases.push_back({name, what, quickWhat,
                         [drawing](const fs::path& root, bool quick) {
                             // The drawing function runs before the file is written and is given
                             // the folder, so it can put a FIFO or a large image beside the
                             // drawing and name it by its full path.
                             WriteFile(root / "drawing.svg", drawing(root, quick));
                             WriteFile(root / "drawing.desktop",
                                       "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                           (root / "drawing.svg").string() + "\n");
                         },
                         [](const fs::path& root) {
                             Measured m;
                             m.note = Extract(m, root / "drawing.desktop");
                             return m;
                         }});
    };
    // The name given is that of the file that drawingCase writes, without a folder, so the drawing
    // refers to itself.
    drawingCase("svg-self", "SVG icon whose image is itself (187 bytes)", nullptr,
                [](const fs::path&, bool) { return hostile_drawings::Naming("drawing.svg"); });
    drawingCase("svg-fifo", "SVG icon whose image is a FIFO", nullptr, [](const fs::path& root, bool) {
        // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does
        // here, so a reader that follows the name would wait without end.
        mkfifo((root / "fifo").c_str(), 0600);
        return hostile_drawings::Naming((root / "fifo").string());
    });
    drawingCase("svg-device", "SVG icon whose image is /dev/zero", nullptr,
                [](const fs::path&, bool) { return hostile_drawings::Naming("/dev/zero"); });
    drawingCase("svg-nested", "SVG icon with a compressed drawing inside inflating to 1 GiB",
                "SVG icon with a compressed drawing inside inflating to 64 MiB",
                [](const fs::path&, bool quick) {
                    return hostile_drawings::NestedCompressed(std::size_t{quick ? 64u : 1024u} << 20);
                });
    drawingCase("svg-external", "SVG icon whose image is a 100 MB PNG beside it",
                "SVG icon whose image is a 10 MB PNG beside it", [](const fs::path& root, bool quick) {
                    std::string png = hostile_drawings::HugeBitmap(8'000);
                    // The image's bytes are padded with zeros up to the wanted size, 10 or 100
                    // times 1 048 576 bytes, so the size on disk does not depend on how well the
                    // bitmap compresses.
                    png.resize(std::size_t{quick ? 10u : 100u} << 20, '\0');
                    WriteFile(root / "big.png", png);
                    return hostile_drawings::Naming((root / "big.png").string());
                });
    drawingCase("svg-fonts", "SVG icon of 3 000 texts in distinct font families", nullptr,
                [](const fs::path&, bool) { return hostile_drawings::FontFamilies(3'000); });
    drawingCase("svg-fonts-most", "SVG icon of 19 000 texts in distinct font families", nullptr,
                [](const fs::path&, bool) { return hostile_drawings::FontFamilies(19'000); });
    drawingCase("svg-huge", "SVG icon of a billion units a side with a bitmap of 40 000 x 40 000", nullptr,
                [](const fs::path&, bool) { return hostile_drawings::HugeSizes(1'000'000'000, 40'000); });
    cases.push_back({"theme-loops", "icon theme of 17 themes inheriting each other, 4096 folders each",
                     "icon theme of 17 themes inheriting each other, 256 folders each",
                     [](const fs::path& root, bool quick) { MakeHostileThemes(root, quick ? 256 : 4096); },
                     [](const fs::path& root) {
                         UseDesktopUnder(root);
                         Measured m;
                         m.note = Extract(m, root / "entry.desktop");
                         return m;
                     }});
    cases.push_back({"folder-self-links", "applications folders with 40 links back to themselves", nullptr,
                     [](const fs::path& root, bool) {
                         const fs::path apps = root / "data/applications";
                         for (int i = 0; i < 50; ++i)
                             WriteFile(apps / ("app" + std::to_string(i) + ".desktop"),
                                       "[Desktop Entry]\nType=Application\nExec=/usr/bin/true\nIcon=app\n");
                         // Twenty links to the folder itself and twenty from a subfolder back up
                         // to it make the 40. A walk that follows links without noting where it
                         // has been finds the same folders again at each level, and the number of
                         // paths grows with each step down.
                         for (int i = 0; i < 20; ++i) {
                             fs::create_directory_symlink(".", apps / ("self" + std::to_string(i)));
                             fs::create_directories(apps / ("sub" + std::to_string(i)));
                             fs::create_directory_symlink("..", apps / ("sub" + std::to_string(i)) / "up");
                         }
                         fs::create_directories(root / "home/.local/share");
                         // A program under a path that none of the 50 entries names in its Exec
                         // line, so the search cannot end at one that starts this very file.
                         fs::copy_file("/usr/bin/true", root / "program");
                     },
                     [](const fs::path& root) {
                         UseDesktopUnder(root);
                         Measured m;
                         m.note = Extract(m, root / "program");
                         return m;
                     }});
    cases.push_back({"helper-lingering", "document, xdg-mime that sleeps 30 s", nullptr,
                     [](const fs::path& root, bool) { MakeHelper(root, "sleep 30", "sleep 30"); },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = OpenDocument(m, root);
                         return m;
                     }});
    cases.push_back({"helper-slow", "document, xdg-mime that answers each question in 0.9 s", nullptr,
                     [](const fs::path& root, bool) {
                         // Each answer alone stays under the goal of one second, but the two
                         // questions together take 1.8 s, so this case shows whether the time is
                         // limited for both as a whole.
                         MakeHelper(root, "sleep 0.9; echo text/plain", "sleep 0.9; echo viewer.desktop");
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = OpenDocument(m, root);
                         return m;
                     }});
    cases.push_back({"helper-megabyte", "document, xdg-mime that answers a megabyte", nullptr,
                     [](const fs::path& root, bool) {
                         // The answer is 1 048 576 letters without a line end. The doubled
                         // backslash reaches the script as '\0', which tr reads as the null byte.
                         MakeHelper(root, "head -c 1048576 /dev/zero | tr '\\0' a", "echo viewer.desktop");
                     },
                     [](const fs::path& root) {
                         Measured m;
                         m.note = OpenDocument(m, root);
                         return m;
                     }});
    AddSaveCases(cases);
    return cases;
}

// ---- the parent ----

// Holds the settings lock of `file` as another running copy would, while the object lives.
class HeldLock {
public:
    // Close-on-exec matters here: the case's process is forked while the lock is held, and a
    // descriptor surviving into it would share this lock, although that process is meant to meet
    // it as somebody else's.
    explicit HeldLock(const fs::path& file)
        : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        // Waits until the lock is free, so the case starts with the lock really held. If the file
        // could not be opened, the object holds nothing and its destructor does nothing.
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, and the first close would already give
    // up the lock.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

struct Outcome {
    // False until a result line has been read, so an early return, such as after a failed pipe,
    // counts as a case that did not run.
    bool ran = false;
    double seconds = 0;
    double megabytes = 0;
    int calls = 0;
    std::string note;
};

// Runs the case in a process of its own and reads back its figures and its peak memory.
Outcome RunCase(const char* self, const Case& c, const fs::path& root) {
    int out[2];
    // Both ends close on exec; the case keeps the pipe through its standard output alone, which
    // dup2 makes without that flag. Anything the case starts that inherits its output keeps the
    // pipe open as well.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // What the platform writes to its journal (refused starts) is not the table's.
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        for (const std::string& entry : c.environment)
            if (const std::size_t equals = entry.find('='); equals != std::string::npos)
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        execl(self, self, "--case", c.name, root.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without this the parent would itself keep the pipe open for writing, and the read below
    // would not see its end when the case exits.
    close(out[1]);
    std::string text;
    const auto killAt = Clock::now() + caseTimeLimit;
    bool killed = false;
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        // The wait of one second is how often the time limit is checked, so a kill can come up to
        // about a second late. The loop is left when the pipe ends, also after a kill, and the
        // process is reaped afterwards.
        if (poll(&fd, 1, 1000) > 0) {
            char buffer[512];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (!killed && Clock::now() > killAt) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Repeated when a signal interrupts it. The peak it reports is that of the largest single
    // process among the case and the children the case has waited for, not their sum.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    outcome.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    long long nanoseconds = 0;
    char note[256] = "";
    // The counterpart of CaseMain's line: "1500000 3 written" gives 0.0015 s, 3 calls and the note
    // "written". Two fields are enough, so a line without a note is accepted; a note is cut at 255
    // bytes to fit the buffer.
    if (!killed && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%lld %d %255[^\n]", &nanoseconds, &outcome.calls, note) >= 2) {
        outcome.ran = true;
        outcome.seconds = static_cast<double>(nanoseconds) / 1e9;
        outcome.note = note;
    } else {
        // The kill is asked about first, because a process killed for its time also appears as
        // ended by a signal.
        outcome.note = killed                ? "killed after " + std::to_string(caseTimeLimit.count()) + " s"
                       : WIFSIGNALED(status) ? std::string("ended by signal ") + strsignal(WTERMSIG(status))
                                             : "exit status " + std::to_string(WEXITSTATUS(status));
    }
    return outcome;
}

int CaseMain(std::string_view name, const fs::path& root) {
    for (const Case& c : Cases()) {
        if (c.name != name) continue;
        const Measured m = c.run(root);
        // The format is what RunCase scans: nanoseconds, calls and the rest of the line as the
        // note. An empty note becomes "-", so the third field is there in any case.
        std::printf(
            "%lld %d %s\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(m.slowest).count()),
            m.calls, m.note.empty() ? "-" : m.note.c_str());
        // At once: a commit that the case did not wait for is not flushed at exit.
        std::fflush(stdout);
        // Ends the process without running destructors of static objects or exit handlers, which
        // is why the output had to be flushed first. Threads still at work on a commit end with
        // it.
        std::_Exit(0);
    }
    return 2;
}

std::string Shortened(std::string text, std::size_t most) {
    // Counts bytes and makes room for the dots within the limit: with 44, a longer note keeps 41
    // bytes and "..." follows. `most` must be at least 3, or the subtraction wraps around.
    if (text.size() > most) text = text.substr(0, most - 3) + "...";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // As at the program's start: the platform's switches and store are named after the program.
    win16::SetApplicationName("zarvo");
    // Comes before the options are read, since --case is not one of them and would end in the
    // usage message. RunCase passes exactly these four arguments.
    if (argc == 4 && std::string_view(argv[1]) == "--case") return CaseMain(argv[2], argv[3]);

    bool quick = false, check = false, keep = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--check")
            check = true;
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--check] [--only NAME] [--keep]\n", argv[0]);
            return 2;
        }
    }
    // mkdtemp replaces the six X's in this very string, so the string must be writable and is read
    // again afterwards as the folder's real name.
    std::string pattern = (fs::temp_directory_path() / "zarvo-hostile-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    // execl does not search PATH, and argv[0] may be a bare name, so the program's full path is
    // taken from the kernel.
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    std::printf("%s inputs; goals: %.0f s per call, %.0f MB peak resident\n\n", quick ? "quick" : "full",
                goalSeconds, goalMegabytes);
    std::printf("%-18s %-64s %10s %9s  %-5s %s\n", "case", "input", "time", "peak", "goals", "outcome");
    int missed = 0, failed = 0;
    for (const Case& c : Cases()) {
        // Matches any part of a name: --only lock-held runs both lock-held and lock-held-8s, while
        // --only svg runs all the cases with svg in their names.
        if (!only.empty() && std::string_view(c.name).find(only) == std::string_view::npos) continue;
        const fs::path root = folder / c.name;
        fs::create_directories(root);
        c.make(root, quick);
        std::optional<HeldLock> lock;
        // Taken after make() has written the file and before the case's process starts, then
        // released below before the next case. The optional leaves the other cases without a lock.
        if (std::string_view(c.name) == "lock-held") lock.emplace(root / "locked.ini");
        const Outcome o = RunCase(self.c_str(), c, root);
        lock.reset();
        std::error_code ignored;
        // The error is taken and ignored: a folder that cannot be removed would otherwise throw
        // and end the run before the remaining cases.
        if (!keep) fs::remove_all(root, ignored);
        const bool pass = o.ran && o.seconds < goalSeconds && o.megabytes < goalMegabytes;
        // The two counts do not overlap: a case that did not run shows FAIL in its row too, but is
        // counted as failed and not as a missed goal.
        missed += o.ran && !pass;
        failed += !o.ran;
        char time[32];
        std::snprintf(time, sizeof time, o.ran ? "%.1f ms" : "-", o.seconds * 1000);
        std::printf("%-18s %-64s %10s %6.1f MB  %-5s %s%s\n", c.name,
                    quick && c.quickWhat ? c.quickWhat : c.what, time, o.megabytes, pass ? "pass" : "FAIL",
                    Shortened(o.note, 44).c_str(),
                    o.calls > 1 ? (" (" + std::to_string(o.calls) + " calls)").c_str() : "");
        std::fflush(stdout);
    }
    std::error_code ignored;
    if (!keep) fs::remove_all(folder, ignored);
    std::printf("\n%d case(s) missed a goal, %d did not run\n", missed, failed);
    // A case that did not run gives exit status 1 with or without --check; missed goals change the
    // status only when --check was given.
    if (failed > 0) return 1;
    return check && missed > 0 ? 1 : 0;
}
