// SHELL: the image decoder process. It is the program's own file started with decoderVariable as
// its whole environment, which a constructor of this file picks up before anything of the program
// runs: so every program that shows icons carries its decoder, the same version as itself, and
// nothing has to be found on disk. It limits and confines itself, then takes jobs from its socket
// one at a time until the socket closes. Each job has a second of processor time, counted by the
// process's own processor clock: SIGXCPU ends the decoder when it runs out, however busy the
// machine is.
#include "shell/decoder_confinement.h"
#include "shell/decoder_probe.h"
#include "shell/decoder_protocol.h"
#include "shell/image_decode.h"
#include "shell/image_decoder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win16 {

namespace {

constexpr rlim_t addressSpace = rlim_t{256} << 20;
// The most a decoded image may take before Qt refuses to allocate it: a 1024 x 1024 icon and its
// conversions fit.
constexpr int allocationMegabytes = 64;
constexpr std::size_t threadStack = 1 << 20;

DecoderProbe& probe() {
    static DecoderProbe instance = nullptr;
    return instance;
}

void limitSelf() {
    const auto set = [](int resource, rlim_t soft, rlim_t hard) {
        const rlimit limit{soft, hard};
        setrlimit(resource, &limit);
    };
    set(RLIMIT_CORE, 0, 0);
    // Background work: the program that waits for the icon goes first on a busy processor.
    setpriority(PRIO_PROCESS, 0, 10);
    // One heap for every thread, and small stacks: each further arena reserves 64 MB of address
    // space, each default stack 8 MB.
    mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setstacksize(&attributes, threadStack);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    }
#ifndef ZARVO_ADDRESS_SANITIZER // the sanitizer's shadow memory alone is terabytes of address space
    set(RLIMIT_AS, addressSpace, addressSpace);
#endif
}

// The image plugins are loaded now, while the process may still map what it opens: asked for a
// format each, Qt loads the plugin that reads it.
void loadImagePlugins() {
    for (const char* format : {"png", "jpeg", "gif", "bmp", "xpm", "ico", "svg"}) {
        QByteArray nothing;
        QBuffer buffer(&nothing);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.canRead();
    }
    QImageReader::setAllocationLimit(allocationMegabytes);
}

// A job's processor time, on the process's processor clock: set when a job starts, stopped when
// it is answered.
class JobClock {
public:
    JobClock() {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU; // ends the process: its default, never handled here
        ready_ = timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer_) == 0;
    }
    bool ready() const { return ready_; }
    void start() { set(decoderProcessorTime); }
    void stop() { set(std::chrono::milliseconds(0)); }

private:
    void set(std::chrono::milliseconds time) {
        itimerspec value{};
        value.it_value.tv_sec = time.count() / 1000;
        value.it_value.tv_nsec = (time.count() % 1000) * 1'000'000;
        timer_settime(timer_, 0, &value, nullptr);
    }
    timer_t timer_{};
    bool ready_ = false;
};

struct Job {
    JobMessage message;
    int input = -1;
    int output = -1;
};

// The next job, or nothing once the caller has closed the socket (or sent what is no job).
std::optional<Job> receive() {
    Job job;
    iovec part{&job.message, sizeof job.message};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))]{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t n = 0;
    do
        n = recvmsg(decoderSocket, &header, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    const cmsghdr* rights = CMSG_FIRSTHDR(&header);
    if (rights != nullptr && rights->cmsg_level == SOL_SOCKET && rights->cmsg_type == SCM_RIGHTS &&
        rights->cmsg_len == CMSG_LEN(2 * sizeof(int))) {
        int fds[2];
        std::memcpy(fds, CMSG_DATA(rights), sizeof fds);
        job.input = fds[0];
        job.output = fds[1];
    }
    const JobMessage expected{};
    if (n != static_cast<ssize_t>(sizeof job.message) || job.message.magic != expected.magic ||
        job.input < 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 || job.message.size > maxJobSize)
        return std::nullopt;
    return job;
}

std::optional<std::vector<std::uint8_t>> readInput(const Job& job) {
    std::vector<std::uint8_t> bytes(job.message.size);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pread(job.input, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool sides(const JobMessage& job) {
    return job.width >= 1 && job.height >= 1 && job.width <= maxIconSide && job.height <= maxIconSide;
}

std::optional<IconImage> run(const Job& job, std::span<const std::uint8_t> bytes) {
    switch (job.message.kind) {
    case JobKind::Raster: {
        if (!sides(job.message)) return std::nullopt;
        const std::optional<IconImage> image = DecodeRasterImage(bytes, maxIconSide);
        if (!image) return std::nullopt;
        return FitIconImage(*image, job.message.width, job.message.height);
    }
    case JobKind::Drawing:
        if (!sides(job.message)) return std::nullopt;
        return RenderSvgImage(bytes, job.message.width, job.message.height);
    case JobKind::Probe: {
        if (probe() == nullptr) return std::nullopt;
        IconImage answer;
        probe()(bytes, answer.pixels);
        answer.width = static_cast<int>(answer.pixels.size());
        answer.height = 1;
        return answer;
    }
    }
    return std::nullopt;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    off_t at = 0;
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool answer(const Job& job, const std::optional<IconImage>& image) {
    AnswerMessage message;
    if (image && image->width >= 1 && image->height >= 1 &&
        writeAll(job.output, image->pixels.data(), image->pixels.size() * sizeof(std::uint32_t))) {
        message.status = AnswerStatus::Decoded;
        message.width = image->width;
        message.height = image->height;
    }
    ssize_t n = 0;
    do
        n = send(decoderSocket, &message, sizeof message, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof message);
}

// The decoder mode, entered only with exactly our one variable as the environment and a
// sequenced-packet socket as descriptor 0: what a start from the caller gives, and no shell.
bool startedAsDecoder(char** environment) {
    if (environment == nullptr || environment[0] == nullptr || environment[1] != nullptr ||
        std::string_view(environment[0]) != DecoderEnvironment())
        return false;
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(decoderSocket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_SEQPACKET;
}

int decoderMain(char* program) {
    limitSelf();
    Confinement confinement;
    EnterNamespaces(confinement);
    // Nothing to show on, no session: the drawings' texts are laid out with fontconfig's fonts.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char* argv[] = {program, nullptr};
    const QGuiApplication application(argc, argv);
    loadImagePlugins();
    JobClock clock;
    if (!clock.ready()) return 2;
    ConfineDecoder(confinement);
    if (!confinement.seccomp) return 2;
    while (const std::optional<Job> job = receive()) {
        clock.start();
        const std::optional<std::vector<std::uint8_t>> bytes = readInput(*job);
        const std::optional<IconImage> image = bytes ? run(*job, *bytes) : std::nullopt;
        clock.stop();
        const bool answered = answer(*job, image);
        close(job->input);
        close(job->output);
        if (!answered) break;
    }
    return 0;
}

// Before the program's own start: a process started as the decoder decodes and ends. Without a
// priority, it runs after the test programs' prioritised constructors have set their probe.
__attribute__((constructor)) void runAsDecoder(int /*argc*/, char** argv, char** environment) {
    if (startedAsDecoder(environment)) _exit(decoderMain(argv[0]));
}

} // namespace

const char* DecoderEnvironment() {
    return "WIN16_IMAGE_DECODER=1";
}

void SetDecoderProbe(DecoderProbe probe_) {
    probe() = probe_;
}

} // namespace win16
