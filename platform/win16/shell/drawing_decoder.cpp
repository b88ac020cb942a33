// SHELL: the drawing decoder child, both sides of it. The child is the program's own file started
// in the decoder mode, which a constructor of this file picks up before anything of the program
// runs: so every program that decodes drawings carries its decoder, the same version as itself,
// from the build tree, an installed copy or a package alike, and nothing has to be found on disk.
#include "shell/drawing_decoder.h"

#include "kernel/unique_fd.h"
#include "shell/child_reaper.h"
#include "shell/ico_format.h"
#include "shell/image_decode.h"
#include "shell/process_spawn.h"

#include <QGuiApplication>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <poll.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view decoderMode = "--decode-drawing";
constexpr rlim_t addressSpace = rlim_t{256} << 20;
constexpr rlim_t processorSeconds = buildSlowness;
constexpr std::chrono::milliseconds wallTime = drawingDecodeTime;
constexpr std::array<char, 4> imageMagic{'Z', 'D', 'R', 'W'};
constexpr int decodedNothing = 2;

struct Header {
    std::array<char, 4> magic;
    std::int32_t width;
    std::int32_t height;
};

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// ---- the child ------------------------------------------------------------------------------------

void limitSelf() {
    const auto set = [](int resource, rlim_t soft, rlim_t hard) {
        const rlimit limit{soft, hard};
        setrlimit(resource, &limit);
    };
    set(RLIMIT_CORE, 0, 0);
    // Background work: the program that waits for the icon goes first on a busy processor.
    setpriority(PRIO_PROCESS, 0, 10);
    // One heap for every thread: each further arena reserves 64 MB of address space.
    mallopt(M_ARENA_MAX, 1);
    // SIGXCPU at the second, SIGKILL at the next should that be caught.
    set(RLIMIT_CPU, processorSeconds, processorSeconds + 1);
#ifndef ZARVO_ADDRESS_SANITIZER // the sanitizer's shadow memory alone is terabytes of address space
    set(RLIMIT_AS, addressSpace, addressSpace);
#endif
}

// A working folder that holds nothing and never will: made empty and removed at once, so that
// any name relative to it is found nowhere.
bool leaveForAnEmptyFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string& base : {std::string(runtime != nullptr ? runtime : ""), std::string("/tmp")}) {
        if (base.empty()) continue;
        std::string folder = base + "/.drawing-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) continue;
        const bool entered = chdir(folder.c_str()) == 0;
        rmdir(folder.c_str());
        if (entered) return true;
    }
    return false;
}

std::optional<std::string> readInput(std::size_t limit) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        if (text.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

int parseSide(const char* text) {
    int value = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc{} && end == view.data() + view.size() && value >= 1 && value <= maxIconSide
               ? value
               : 0;
}

int decoderMain(char* program, const char* widthText, const char* heightText) {
    limitSelf();
    if (!leaveForAnEmptyFolder()) return decodedNothing;
    const int width = parseSide(widthText);
    const int height = parseSide(heightText);
    const std::optional<std::string> input = readInput(maxSvgSize);
    if (width == 0 || height == 0 || !input) return decodedNothing;
    // No display: the drawing's text is laid out with the fonts of fontconfig, as on the desktop.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("QT_QPA_PLATFORMTHEME");
    int argc = 1;
    char* argv[] = {program, nullptr};
    const QGuiApplication application(argc, argv);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(input->data()), input->size());
    const std::optional<IconImage> image = RenderSvgImage(bytes, width, height);
    if (!image) return decodedNothing;
    const Header header{imageMagic, image->width, image->height};
    const bool written = writeAll(1, &header, sizeof header) &&
                         writeAll(1, image->pixels.data(), image->pixels.size() * sizeof(std::uint32_t));
    return written ? 0 : decodedNothing;
}

// Before the program's own start: a process started in the decoder mode decodes and ends.
__attribute__((constructor)) void runAsDecoder(int argc, char** argv, char** /*environment*/) {
    if (argc == 4 && argv[1] == decoderMode) _exit(decoderMain(argv[0], argv[2], argv[3]));
}

// ---- the caller -----------------------------------------------------------------------------------

// A close-on-exec file in memory above the standard descriptors, so that handing it over as the
// child's 0 or 1 cannot overwrite the other.
UniqueFd memoryFile(const char* name) {
    UniqueFd fd(memfd_create(name, MFD_CLOEXEC));
    if (!fd || fd.Get() > 2) return fd;
    return UniqueFd(fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3));
}

struct Started {
    pid_t pid = -1;
    std::shared_ptr<UniqueFd> output;
};

std::optional<Started> start(std::span<const std::uint8_t> bytes, int width, int height,
                             std::string& failure) {
    if (bytes.size() > maxSvgSize || width < 1 || height < 1 || width > maxIconSide || height > maxIconSide) {
        failure = "is too large to be drawn";
        return std::nullopt;
    }
    UniqueFd input = memoryFile("drawing");
    auto output = std::make_shared<UniqueFd>(memoryFile("pixels"));
    if (!input || !*output || !writeAll(input.Get(), bytes.data(), bytes.size()) ||
        lseek(input.Get(), 0, SEEK_SET) != 0) {
        failure = std::string("could not be handed to its decoder: ") + std::strerror(errno);
        return std::nullopt;
    }
    const Command command{
        "/proc/self/exe",
        {program_invocation_name, std::string(decoderMode), std::to_string(width), std::to_string(height)},
        ""};
    const SpawnResult spawned = SpawnWithFiles(command, input.Get(), output->Get());
    if (!spawned.started()) {
        failure = std::string("could not start its decoder: ") + std::strerror(spawned.error);
        return std::nullopt;
    }
    return Started{spawned.pid, std::move(output)};
}

// Killed at its deadline with less processor time used than it may have: it waited for the
// processor rather than worked.
bool starved(const siginfo_t& how) {
    const long ticks = sysconf(_SC_CLK_TCK);
    return how.si_code == CLD_KILLED && how.si_status == SIGKILL &&
           static_cast<long>(how.si_utime + how.si_stime) < static_cast<long>(processorSeconds) * ticks;
}

std::string describeEnd(const siginfo_t& how) {
    if (how.si_code == CLD_EXITED) return "was no drawing its decoder could render";
    if (how.si_status == SIGXCPU) return "took its decoder more than a second of processor time";
    if (how.si_status == SIGKILL) return "was not decoded within a second (or past 256 MB)";
    const char* name = sigabbrev_np(how.si_status);
    return std::string("made its decoder crash (SIG") + (name != nullptr ? name : "?") + ")";
}

// The pixels the child left in `output`, of the size asked for.
DrawingOutcome collect(const siginfo_t& how, int output, int width, int height) {
    if (how.si_code != CLD_EXITED || how.si_status != 0)
        return {std::nullopt, describeEnd(how), starved(how)};
    Header header{};
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    IconImage image{width, height, std::vector<std::uint32_t>(count)};
    const std::size_t size = count * sizeof(std::uint32_t);
    if (pread(output, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        header.magic != imageMagic || header.width != width || header.height != height ||
        pread(output, image.pixels.data(), size, sizeof header) != static_cast<ssize_t>(size))
        return {std::nullopt, "came back from its decoder damaged"};
    return {std::move(image), {}};
}

} // namespace

DrawingOutcome DecodeDrawing(std::span<const std::uint8_t> bytes, int width, int height) {
    std::string failure;
    const std::optional<Started> started = start(bytes, width, height, failure);
    if (!started) return {std::nullopt, failure};
    const UniqueFd ending(OpenProcessDescriptor(started->pid));
    const auto deadline = Clock::now() + wallTime;
    siginfo_t how{};
    const auto ended = [&] {
        return WaitForChild(P_PID, static_cast<id_t>(started->pid), how, WEXITED | WNOHANG) == 0 &&
               how.si_pid != 0;
    };
    bool done = ended();
    while (!done) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd fd{ending.Get(), POLLIN, 0};
        poll(&fd, 1, ending ? static_cast<int>(left.count()) : 5);
        done = ended();
    }
    if (!done) {
        kill(started->pid, SIGKILL);
        // Killed, it ends at once, unless it is caught in the kernel: the reaper collects it then.
        for (int i = 0; i < 100 && !done; ++i) {
            pollfd fd{ending.Get(), POLLIN, 0};
            poll(&fd, 1, 1);
            done = ended();
        }
        if (!done) {
            AdoptChild(started->pid);
            return {std::nullopt, "was not decoded within a second"};
        }
        return {std::nullopt, "was not decoded within a second", starved(how)};
    }
    return collect(how, started->output->Get(), width, height);
}

void StartDrawingDecode(std::span<const std::uint8_t> bytes, int width, int height,
                        std::function<void(DrawingOutcome)> done) {
    std::string failure;
    const std::optional<Started> started = start(bytes, width, height, failure);
    if (!started) return done({std::nullopt, failure});
    AdoptChild(started->pid,
               ChildCare{[output = started->output, width, height, done = std::move(done)](
                             const siginfo_t& how) { done(collect(how, output->Get(), width, height)); },
                         Clock::now() + wallTime});
}

} // namespace win16
