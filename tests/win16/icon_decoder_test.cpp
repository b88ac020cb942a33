// The image decoder process: hostile rasters of every kind each come to their verdict (an image, or
// no image and the reason), the verdict is kept until the file changes, and code running inside
// the decoder can neither write a file, reach a socket, start a program nor leave a process behind.
#include "hostile_images.h"
#include "icon_environment.h"
#include "shell/child_reaper.h"
#include "shell/decoder_probe.h"
#include "shell/image_decoder.h"
#include "user/window.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using win16::JobKind;

// ---- the probe: what code inside the decoder tries ------------------------------------------------

enum Try : std::uint8_t {
    OpenForWriting = 1, // request: 1, then a path
    OpenForReading,     // 2, then a path
    InternetSocket,
    ConnectUnix, // 4, then a socket's path
    StartProgram,
    ForkProcess,
    CloneProcess,
    SignalParent,
    CountDescriptors,
    CountEnvironment,
    Ptrace,
    Sleep,
    Spin,
};

std::uint32_t errnoOf(long result) {
    return result < 0 ? static_cast<std::uint32_t>(errno) : 0;
}

void probe(std::span<const std::uint8_t> request, std::vector<std::uint32_t>& answer) {
    if (request.empty()) return;
    const std::string argument(request.begin() + 1, request.end());
    switch (request[0]) {
    case OpenForWriting: {
        const int fd = open(argument.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        answer.push_back(errnoOf(fd));
        break;
    }
    case OpenForReading: {
        const int fd = open(argument.c_str(), O_RDONLY);
        answer.push_back(errnoOf(fd));
        break;
    }
    case InternetSocket:
        answer.push_back(errnoOf(socket(AF_INET, SOCK_STREAM, 0)));
        break;
    case ConnectUnix: {
        // Whatever socket() says, the connect is tried on a descriptor of its own making too.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        answer.push_back(errnoOf(fd));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, argument.c_str(), sizeof address.sun_path - 1);
        answer.push_back(
            errnoOf(connect(fd >= 0 ? fd : 0, reinterpret_cast<sockaddr*>(&address), sizeof address)));
        break;
    }
    case StartProgram: {
        char* argv[] = {const_cast<char*>("/bin/sh"), nullptr};
        char* environment[] = {nullptr};
        answer.push_back(errnoOf(execve("/bin/sh", argv, environment)));
        break;
    }
    case ForkProcess: {
        const pid_t pid = static_cast<pid_t>(syscall(SYS_fork));
        if (pid == 0) _exit(0);
        answer.push_back(errnoOf(pid));
        break;
    }
    case CloneProcess: {
        const long pid = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0);
        if (pid == 0) _exit(0);
        answer.push_back(errnoOf(pid));
        break;
    }
    case SignalParent:
        answer.push_back(errnoOf(kill(getppid(), 0)));
        break;
    case CountDescriptors: // each open one's number and its kind of file
        for (int fd = 0; fd < 1024; ++fd) {
            struct stat info {};
            if (fstat(fd, &info) == 0)
                answer.push_back(static_cast<std::uint32_t>(fd) << 16 | (info.st_mode & S_IFMT));
        }
        break;
    case CountEnvironment:
        for (char** entry = environ; *entry != nullptr; ++entry)
            answer.push_back(static_cast<std::uint32_t>(std::strlen(*entry)));
        answer.push_back(std::getenv("DISPLAY") == nullptr ? 0u : 1u);
        break;
    case Ptrace:
        answer.push_back(errnoOf(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr)));
        break;
    case Sleep:
        usleep(400'000);
        answer.push_back(0);
        break;
    case Spin:
        for (;;)
            asm volatile("");
    }
}

__attribute__((constructor(101))) void setProbe() {
    win16::SetDecoderProbe(probe);
}

// Past every limit of the decoder's own: each job has its verdict within the wait.
constexpr auto verdictWait = win16::decoderStallTime * 2;

std::vector<std::uint32_t> tryInside(Try what, const std::string& argument = "") {
    std::string request(1, static_cast<char>(what));
    request += argument;
    const win16::DecodeOutcome outcome = win16::DecodeAndWait(
        JobKind::Probe, {reinterpret_cast<const std::uint8_t*>(request.data()), request.size()}, 1, 1,
        verdictWait);
    EXPECT_TRUE(outcome.image) << outcome.failure;
    return outcome.image ? outcome.image->pixels : std::vector<std::uint32_t>{};
}

bool kernelHasLandlock() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* the version */) >= 1;
}

// Whether a process of this user may enter a user and network namespace of its own.
bool kernelGivesNamespaces() {
    const pid_t child = fork();
    if (child == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DecoderConfinement : public icon_test::IconDesktopTest {};

TEST_F(DecoderConfinement, CodeInsideCannotWriteReachOutOrStartAnything) {
    const std::string target = Path("home/.bashrc");
    Write("home/.bashrc", "# mine\n");
    const std::string listening = Path("listening");
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, listening.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 1), 0);

    struct Case {
        const char* what;
        Try attempt;
        std::string argument;
        std::vector<std::uint32_t> refused; // the errno of each step
    };
    const Case cases[] = {
        {"append to a file of the user's", OpenForWriting, target, {EPERM}},
        {"create a file", OpenForWriting, Path("new"), {EPERM}},
        {"an internet socket", InternetSocket, "", {EPERM}},
        {"connect to a listening socket", ConnectUnix, listening, {EPERM, EPERM}},
        {"start a shell", StartProgram, "", {EPERM}},
        {"fork", ForkProcess, "", {EPERM}},
        {"clone a process", CloneProcess, "", {EPERM}},
        {"signal the program that started it", SignalParent, std::to_string(getpid()), {EPERM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tryInside(c.attempt, c.argument), c.refused);
    }
    close(server);
    EXPECT_EQ(testing_support::ReadBytes(target), "# mine\n");
    EXPECT_FALSE(std::filesystem::exists(Path("new")));
    // The user's files are out of sight where the kernel has Landlock; the system's are readable.
    EXPECT_EQ(tryInside(OpenForReading, target),
              std::vector<std::uint32_t>{kernelHasLandlock() ? EACCES : 0u});
    EXPECT_EQ(tryInside(OpenForReading, "/etc/fonts/fonts.conf"), std::vector<std::uint32_t>{0});
    EXPECT_EQ(tryInside(OpenForReading, "/etc/passwd"),
              std::vector<std::uint32_t>{kernelHasLandlock() ? EACCES : 0u});
}

TEST_F(DecoderConfinement, ItHasNothingOfTheCallersButItsJob) {
    env.Set("DISPLAY", ":99");
    const int leaked = open("/dev/null", O_RDONLY); // not close-on-exec
    // Its socket, /dev/null twice, the job's two memory files, and what Qt opened for itself (the
    // event loop's wake-up, an anonymous file): nothing of the caller's.
    const std::vector<std::uint32_t> open = tryInside(CountDescriptors);
    close(leaked);
    ASSERT_GE(open.size(), 5u);
    EXPECT_EQ(open[0], std::uint32_t{S_IFSOCK});
    EXPECT_EQ(open[1], 1u << 16 | S_IFCHR);
    EXPECT_EQ(open[2], 2u << 16 | S_IFCHR);
    EXPECT_EQ(
        std::count_if(open.begin(), open.end(), [](std::uint32_t fd) { return (fd & S_IFMT) == S_IFREG; }),
        2);
    EXPECT_EQ(std::count_if(open.begin() + 3, open.end(),
                            [](std::uint32_t fd) { return (fd & S_IFMT) != S_IFREG && (fd & S_IFMT) != 0; }),
              0);
    // Its one variable, and the display platform it set itself; no DISPLAY.
    const std::vector<std::uint32_t> environment = tryInside(CountEnvironment);
    EXPECT_EQ(environment.size(), 3u);
    EXPECT_EQ(environment.back(), 0u);
}

TEST_F(DecoderConfinement, ItRunsConfinedInASessionOfItsOwn) {
    const std::string sleep(1, static_cast<char>(Sleep));
    std::optional<win16::DecodeOutcome> outcome;
    win16::QueueDecode(JobKind::Probe, {reinterpret_cast<const std::uint8_t*>(sleep.data()), 1}, 1, 1,
                       [&outcome](win16::DecodeOutcome came) { outcome = std::move(came); });
    const pid_t decoder = win16::DecoderProcess();
    ASSERT_GT(decoder, 0);
    // Read while the job sleeps (it is confined before it takes a job): what the kernel holds the
    // process to.
    std::map<std::string, std::string> fields;
    std::string text;
    std::string network;
    do {
        network = std::filesystem::read_symlink("/proc/" + std::to_string(decoder) + "/ns/net").string();
        fields.clear();
        std::ifstream status("/proc/" + std::to_string(decoder) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (const auto colon = line.find(':'); colon != std::string::npos)
                if (const auto value = line.find_first_not_of(" \t", colon + 1); value != std::string::npos)
                    fields[line.substr(0, colon)] = line.substr(value);
        std::ifstream stat("/proc/" + std::to_string(decoder) + "/stat");
        text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        win16::AwaitDecodes([&outcome] { return outcome.has_value(); },
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
    } while (!outcome && fields["Seccomp"] != "2");
    win16::AwaitDecodes([&outcome] { return outcome.has_value(); },
                        std::chrono::steady_clock::now() + verdictWait);
    ASSERT_TRUE(outcome && outcome->image) << (outcome ? outcome->failure : "no outcome");
    EXPECT_EQ(fields["NoNewPrivs"], "1");
    EXPECT_EQ(fields["Seccomp"], "2");
    // A network of its own (none at all) wherever this process could make one too.
    EXPECT_EQ(network != std::filesystem::read_symlink("/proc/self/ns/net").string(),
              kernelGivesNamespaces());
    // Its process group and session are its own (fields 5 and 6 of stat, after the name).
    std::istringstream after(text.substr(text.rfind(')') + 2));
    std::string state;
    pid_t parent = 0, group = 0, session = 0;
    after >> state >> parent >> group >> session;
    EXPECT_EQ(group, decoder);
    EXPECT_EQ(session, decoder);
    // With no work left it has ended.
    EXPECT_EQ(win16::DecoderProcess(), -1);
}

// Processes in the process group `group`.
std::vector<pid_t> processesOfGroup(pid_t group) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream after(text.substr(close + 2));
        std::string state;
        pid_t parent = 0, itsGroup = 0;
        after >> state >> parent >> itsGroup;
        if (itsGroup == group) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

TEST_F(DecoderConfinement, AJobOutOfProcessorTimeEndsItsWholeGroupAndTheNextJobGetsAFreshDecoder) {
    const std::string spin(1, static_cast<char>(Spin));
    std::optional<win16::DecodeOutcome> outcome;
    win16::QueueDecode(JobKind::Probe, {reinterpret_cast<const std::uint8_t*>(spin.data()), 1}, 1, 1,
                       [&outcome](win16::DecodeOutcome came) { outcome = std::move(came); });
    const pid_t decoder = win16::DecoderProcess();
    ASSERT_GT(decoder, 0);
    win16::AwaitDecodes([&outcome] { return outcome.has_value(); },
                        std::chrono::steady_clock::now() + verdictWait);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->image);
    EXPECT_EQ(outcome->failure, "took its decoder more than a second of processor time");
    EXPECT_EQ(processesOfGroup(decoder), std::vector<pid_t>{});
    // Ptrace ends the decoder at once; the next job has a decoder of its own.
    const std::string trace(1, static_cast<char>(Ptrace));
    const win16::DecodeOutcome traced = win16::DecodeAndWait(
        JobKind::Probe, {reinterpret_cast<const std::uint8_t*>(trace.data()), 1}, 1, 1, verdictWait);
    EXPECT_EQ(traced.failure, "made its decoder crash (SIGSYS)");
    EXPECT_EQ(tryInside(InternetSocket), std::vector<std::uint32_t>{EPERM});
}

// ---- hostile images -----------------------------------------------------------------------------

constexpr std::uint32_t green = 0xFF00FF00;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(HostileImages, EachComesToItsVerdict) {
    enum class Verdict { Image, NoImage, OutOfTime };
    struct Case {
        const char* what;
        std::string bytes;
        Verdict verdict;
    };
    const std::string good = hostile_images::PlainPng(64, 64);
    // Inflating takes about a second a GiB or two, in any build: more than the slowest build's time.
    const std::size_t bomb = std::size_t{3072} * win16::buildSlowness;
    const Case cases[] = {
        {"a plain PNG", good, Verdict::Image},
        {"a PNG whose image data inflates to 3 GiB or more", hostile_images::InflatingPng(bomb),
         Verdict::OutOfTime},
        {"a PNG of 1024 x 1024 whose data inflates to 3 GiB or more",
         hostile_images::InflatingPng(bomb, 1024), Verdict::OutOfTime},
        {"a progressive JPEG of 200 000 scans", hostile_images::ManyScanJpeg(200'000), Verdict::OutOfTime},
        {"a PNG claiming 100 000 pixels a side", hostile_images::LyingPng(100'000, 100'000, 8),
         Verdict::NoImage},
        {"a PNG claiming 1024 a side around 8 pixels of data", hostile_images::LyingPng(1024, 1024, 8),
         Verdict::NoImage},
        {"a PNG claiming 4 a side around 64 of data", hostile_images::LyingPng(4, 4, 64), Verdict::NoImage},
        {"a PNG cut in half", good.substr(0, good.size() / 2), Verdict::NoImage},
        {"a PNG of its signature only", good.substr(0, 8), Verdict::NoImage},
        {"a GIF claiming 65 535 a side", hostile_images::HugeGif(65535), Verdict::NoImage},
        {"a BMP claiming 60 000 a side", hostile_images::HugeBmp(60000), Verdict::NoImage},
        {"an XPM claiming 1024 a side and 65 535 colours, cut", hostile_images::ClaimingXpm(1024, 65535),
         Verdict::NoImage},
        {"nothing at all", "", Verdict::NoImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const win16::DecodeOutcome outcome =
            win16::DecodeAndWait(JobKind::Raster, bytesOf(c.bytes), 32, 32, verdictWait);
        switch (c.verdict) {
        case Verdict::Image:
            ASSERT_TRUE(outcome.image) << outcome.failure;
            EXPECT_EQ(outcome.image->width, 32);
            EXPECT_EQ(outcome.image->pixels[16 * 32 + 16], green);
            break;
        case Verdict::NoImage:
            EXPECT_FALSE(outcome.image);
            EXPECT_EQ(outcome.failure, "is no image its decoder could read");
            break;
        case Verdict::OutOfTime:
            EXPECT_FALSE(outcome.image);
            EXPECT_EQ(outcome.failure, "took its decoder more than a second of processor time");
            break;
        }
    }
}

// Through ExtractIcon, as the bar asks: a launcher whose icon is a hostile file.
class HostileIconFiles : public icon_test::IconDesktopTest {
protected:
    win16::HICON iconOfEntryNaming(const std::string& icon) {
        // Written only when it changes: an icon reader may be reading it.
        const std::string text = "[Desktop Entry]\nType=Application\nIcon=" + icon + "\n";
        const std::string entry = testing_support::ReadBytes(Path("entry.desktop")) == text
                                      ? Path("entry.desktop")
                                      : Write("entry.desktop", text);
        win16::SetLastError(win16::ERROR_SUCCESS);
        return win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
    }

    // What ExtractIcon wrote to standard error while `call` ran.
    template <typename Call> std::string journalOf(Call call) {
        const std::string journal = Path("journal");
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int file = open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        call();
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        return testing_support::ReadBytes(journal);
    }
};

TEST_F(HostileIconFiles, AFileThatCannotBeDecodedIsTriedOncePerVersion) {
    const std::string bomb =
        Write("bomb.png", hostile_images::InflatingPng(std::size_t{3072} * win16::buildSlowness));
    win16::HICON first{}, again{};
    win16::DWORD firstError = 0;
    const std::string said = journalOf([&] {
        // Its second of processor time is longer than the wait: on its way at first, then its verdict.
        first = iconOfEntryNaming(bomb);
        firstError = win16::GetLastError();
        win16::AwaitDecodes([] { return win16::DecoderProcess() == -1; },
                            std::chrono::steady_clock::now() + verdictWait);
        again = iconOfEntryNaming(bomb);
    });
    EXPECT_EQ(first, win16::HICON{});
    EXPECT_EQ(again, win16::HICON{});
    EXPECT_EQ(firstError, win16::ERROR_IO_PENDING);
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_BAD_FORMAT);
    EXPECT_EQ(said, "win16_tests: no icon from " + bomb +
                        ": the image took its decoder more than a second of processor time\n");
    // A new version of the file is a new verdict.
    Write("bomb.png", hostile_images::PlainPng(32, 32));
    const std::string fixed = journalOf([&] { first = iconOfEntryNaming(bomb); });
    ASSERT_GT(static_cast<win16::WORD>(first), 1);
    EXPECT_EQ(win16::GetIconImage(first)->pixels[16 * 32 + 16], green);
    EXPECT_EQ(fixed, "");
    win16::DestroyIcon(first);
}

TEST_F(HostileIconFiles, AnIconsPngImageGoesToTheDecoderKeyedByItsPlace) {
    // An .ico file of one PNG image that inflates without end.
    const std::string png = hostile_images::InflatingPng(std::size_t{3072} * win16::buildSlowness, 32);
    std::string ico("\0\0\1\0\1\0", 6);
    ico += std::string("\x20\x20\x00\x00\x01\x00\x20\x00", 8);
    for (const std::uint32_t v : {static_cast<std::uint32_t>(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            ico += static_cast<char>((v >> (8 * i)) & 0xFF);
    const std::string file = Write("bomb.ico", ico + png);
    win16::HICON icon{};
    const std::string said = journalOf([&] {
        win16::ExtractIcon(win16::HINSTANCE{1}, file.c_str(), 0);
        win16::AwaitDecodes([] { return win16::DecoderProcess() == -1; },
                            std::chrono::steady_clock::now() + verdictWait);
        icon = win16::ExtractIcon(win16::HINSTANCE{1}, file.c_str(), 0);
    });
    EXPECT_EQ(icon, win16::HICON{});
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_BAD_FORMAT);
    EXPECT_EQ(
        said,
        "win16_tests: no icon from " + file +
            " (the image at byte 22): the image took its decoder more than a second of processor time\n");
}

// As the bar asks, with an event loop watching the decoder: the call never waits, for the file nor
// for its decoder; the slot knows the icon is on its way, and the arrival message says when to ask
// again, until it is there.
TEST_F(HostileIconFiles, WithAnEventLoopTheIconArrivesLaterAndIsAnnounced) {
    const std::string image = Write("good.png", hostile_images::PlainPng(32, 32));
    // The hook is called on the thread that starts the decoder, which is not this one.
    std::mutex lock;
    std::vector<int> watched;
    const auto watchedNow = [&] {
        const std::lock_guard held(lock);
        return watched;
    };
    win16::SetChildWatchHook([&](int fd, bool on) {
        const std::lock_guard held(lock);
        if (on)
            watched.push_back(fd);
        else
            std::erase(watched, fd);
    });
    const win16::WNDPROC proc = win16::CreateWindowProcedure(
        [](win16::HWND, win16::UINT, win16::WPARAM, win16::LPARAM) { return win16::LRESULT{0}; });
    const win16::HWND window = win16::CreateWindowHandle(proc);
    constexpr win16::UINT arrived = win16::WM_USER + 7;
    win16::SetIconArrivalMessage(window, arrived);

    EXPECT_EQ(iconOfEntryNaming(image), win16::HICON{});
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_IO_PENDING);
    // The loop: woken by what the hook watches, as the bar's is, and by the messages; each arrival
    // asks again.
    win16::HICON icon{};
    int arrivals = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (static_cast<win16::WORD>(icon) <= 1 && std::chrono::steady_clock::now() < deadline) {
        win16::MSG msg{};
        if (win16::PeekMessage(&msg, window, arrived, arrived, win16::PM_REMOVE)) {
            ++arrivals;
            win16::SetLastError(win16::ERROR_SUCCESS);
            icon = iconOfEntryNaming(image);
            if (static_cast<win16::WORD>(icon) <= 1) {
                EXPECT_EQ(win16::GetLastError(), win16::ERROR_IO_PENDING);
            }
            continue;
        }
        std::vector<pollfd> fds;
        for (const int fd : watchedNow())
            fds.push_back({fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 10);
        win16::ReapEndedChildren();
    }
    ASSERT_GT(static_cast<win16::WORD>(icon), 1) << arrivals << " arrivals";
    EXPECT_EQ(win16::GetIconImage(icon)->pixels[16 * 32 + 16], green);
    win16::DestroyIcon(icon);
    // Asked again, it is there at once.
    icon = iconOfEntryNaming(image);
    EXPECT_GT(static_cast<win16::WORD>(icon), 1);
    win16::DestroyIcon(icon);
    // With no work left the decoder ends, and its descriptors are let go.
    while (win16::DecoderProcess() != -1 || !watchedNow().empty()) {
        std::vector<pollfd> fds;
        for (const int fd : watchedNow())
            fds.push_back({fd, POLLIN, 0});
        if (fds.empty()) break;
        poll(fds.data(), fds.size(), 100);
        win16::ReapEndedChildren();
    }
    EXPECT_EQ(win16::DecoderProcess(), -1);
    EXPECT_TRUE(watchedNow().empty());
    win16::SetIconArrivalMessage(win16::HWND{}, 0);
    win16::SetChildWatchHook(nullptr);
    win16::DestroyWindowHandle(window);
    win16::FreeWindowProcedure(proc);
}

TEST_F(HostileIconFiles, FilesThatAreNoFilesOrWillNotHoldStillGiveWhatTheyHold) {
    const std::string fifo = Path("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(iconOfEntryNaming(fifo), win16::HICON{}); // refused at once, never waited on
    EXPECT_EQ(iconOfEntryNaming("/dev/zero"), win16::HICON{});
    EXPECT_EQ(iconOfEntryNaming("/dev/urandom"), win16::HICON{});

    // A file that another thread lengthens as it is read: a PNG with ever more behind its end.
    const std::string growing = Write("growing.png", hostile_images::PlainPng(32, 32));
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        std::ofstream out(growing, std::ios::binary | std::ios::app);
        const std::string chunk(4096, 'x');
        for (int i = 0; i < 4000 && !stop; ++i)
            out.write(chunk.data(), chunk.size()).flush();
    });
    const win16::HICON icon = iconOfEntryNaming(growing);
    stop = true;
    writer.join();
    ASSERT_GT(static_cast<win16::WORD>(icon), 1);
    EXPECT_EQ(win16::GetIconImage(icon)->pixels[16 * 32 + 16], green);
    win16::DestroyIcon(icon);
}

} // namespace
