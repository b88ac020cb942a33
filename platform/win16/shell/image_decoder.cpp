// SHELL: the image decoder's caller side: its start, its jobs, its answers and its end.
#include "shell/image_decoder.h"

#include "kernel/unique_fd.h"
#include "shell/child_reaper.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

struct Queued {
    JobKind kind;
    int width;
    int height;
    UniqueFd input; // read-only, the bytes
    std::uint64_t size;
    std::function<void(DecodeOutcome)> done;
};

struct Current {
    Queued job;
    UniqueFd output;
};

struct Decoder {
    pid_t pid = -1;
    UniqueFd socket;
    UniqueFd stallTimer;
    std::optional<Current> current;
    bool stalled = false; // killed for not answering
};

struct Decoders {
    std::mutex lock;
    std::deque<Queued> queue;
    std::optional<Decoder> live;
};

Decoders& decoders() {
    static Decoders instance;
    return instance;
}

// What is called once the lock is let go.
using Calls = std::vector<std::function<void()>>;

void finish(Calls& calls, Queued& job, DecodeOutcome outcome) {
    calls.push_back(
        [done = std::move(job.done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
}

std::string describeEnd(const siginfo_t& how, bool stalled) {
    if (how.si_code == CLD_EXITED)
        return "ended its decoder without an answer (status " + std::to_string(how.si_status) + ")";
    if (how.si_status == SIGXCPU) return "took its decoder more than a second of processor time";
    if (how.si_status == SIGKILL && stalled) return "stopped its decoder from answering";
    const char* name = sigabbrev_np(how.si_status);
    return std::string("made its decoder crash (SIG") + (name != nullptr ? name : "?") + ")";
}

// A read-only descriptor of a memory file holding `bytes`.
UniqueFd bytesFile(ByteSpan bytes) {
    const UniqueFd file(memfd_create("image", MFD_CLOEXEC));
    if (!file) return {};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += static_cast<std::size_t>(n);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    return UniqueFd(open(self.c_str(), O_RDONLY | O_CLOEXEC));
}

void pump();
void ended(pid_t pid, const siginfo_t& how);

// Starts a decoder: the program's own file, in a session and process group of its own, with the
// decoder's environment alone, its socket as descriptor 0, /dev/null as 1 and 2, nothing else open,
// every signal at its default and none blocked.
std::optional<Decoder> start(std::string& failure) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        failure = std::string("could not be handed to its decoder: ") + std::strerror(errno);
        return std::nullopt;
    }
    UniqueFd ours(pair[0]);
    const UniqueFd theirs(pair[1]);
    // The decoder's end blocks: it waits for jobs.
    fcntl(theirs.Get(), F_SETFL, fcntl(theirs.Get(), F_GETFL) & ~O_NONBLOCK);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&files, theirs.Get(), decoderSocket);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {program_invocation_name, nullptr};
    char* environment[] = {const_cast<char*>(DecoderEnvironment()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, "/proc/self/exe", &files, &attributes, argv, environment);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        failure = std::string("could not start its decoder: ") + std::strerror(error);
        return std::nullopt;
    }
    Decoder decoder;
    decoder.pid = pid;
    decoder.socket = std::move(ours);
    decoder.stallTimer.Reset(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    AdoptChild(pid, ChildCare{[pid](const siginfo_t& how) { ended(pid, how); }, std::nullopt});
    WatchDescriptor(decoder.socket.Get(), pump);
    if (decoder.stallTimer) WatchDescriptor(decoder.stallTimer.Get(), pump);
    return decoder;
}

// The decoder's process group ends: the decoder and anything it could have left behind.
void killGroup(const Decoder& decoder) {
    // Unreaped, the decoder's pid is still its group's, so the kill cannot reach another.
    kill(-decoder.pid, SIGKILL);
}

// Stops watching and closes the decoder's side of things; the reaper collects the process.
void retire(Decoder& decoder) {
    if (decoder.socket) UnwatchDescriptor(decoder.socket.Get());
    if (decoder.stallTimer) UnwatchDescriptor(decoder.stallTimer.Get());
    decoder.socket.Reset();
    decoder.stallTimer.Reset();
}

void armStall(const Decoder& decoder, bool on) {
    if (!decoder.stallTimer) return;
    itimerspec at{};
    if (on) {
        at.it_value.tv_sec = decoderStallTime.count() / 1000;
        at.it_value.tv_nsec = (decoderStallTime.count() % 1000) * 1'000'000;
    }
    timerfd_settime(decoder.stallTimer.Get(), 0, &at, nullptr);
}

// Hands the next queued job to the live decoder, starting one if none lives; ends an idle decoder
// when nothing is queued. Called with the lock held.
void next(Decoders& d, Calls& calls) {
    while (!d.queue.empty() && !(d.live && d.live->current)) {
        // One that hung up between jobs is ending: the reaper collects it, and a fresh one takes the job.
        if (d.live && !d.live->socket) {
            retire(*d.live);
            d.live.reset();
        }
        if (!d.live) {
            std::string failure;
            d.live = start(failure);
            if (!d.live) {
                finish(calls, d.queue.front(), {std::nullopt, failure});
                d.queue.pop_front();
                continue;
            }
        }
        Queued job = std::move(d.queue.front());
        d.queue.pop_front();
        UniqueFd output(memfd_create("pixels", MFD_CLOEXEC));
        const JobMessage message{{'Z', 'J', 'O', 'B'}, job.kind, job.width, job.height, job.size};
        iovec part{const_cast<JobMessage*>(&message), sizeof message};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))]{};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(2 * sizeof(int));
        const int fds[2] = {job.input.Get(), output.Get()};
        std::memcpy(CMSG_DATA(rights), fds, sizeof fds);
        if (!output ||
            sendmsg(d.live->socket.Get(), &header, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof message)) {
            // A decoder that takes no job is no use: it goes, and the job fails with it.
            finish(
                calls, job,
                {std::nullopt, std::string("could not be handed to its decoder: ") + std::strerror(errno)});
            killGroup(*d.live);
            retire(*d.live);
            d.live.reset();
            continue;
        }
        job.input.Reset();
        d.live->current = Current{std::move(job), std::move(output)};
        armStall(*d.live, true);
    }
    if (d.queue.empty() && d.live && !d.live->current) {
        // No work: its socket closes, and it ends.
        retire(*d.live);
        d.live.reset();
    }
}

DecodeOutcome collect(const AnswerMessage& answer, const Current& current) {
    const AnswerMessage expected{};
    if (answer.magic != expected.magic) return {std::nullopt, "came back from its decoder damaged"};
    if (answer.status != AnswerStatus::Decoded) return {std::nullopt, "is no image its decoder could read"};
    const bool probe = current.job.kind >= JobKind::Probe;
    const bool sized = probe ? answer.height == 1 && answer.width >= 1 && answer.width <= 4096
                             : answer.width == current.job.width && answer.height == current.job.height;
    if (!sized) return {std::nullopt, "came back from its decoder damaged"};
    const std::size_t count =
        static_cast<std::size_t>(answer.width) * static_cast<std::size_t>(answer.height);
    IconImage image{answer.width, answer.height, std::vector<std::uint32_t>(count)};
    const std::size_t size = count * sizeof(std::uint32_t);
    if (pread(current.output.Get(), image.pixels.data(), size, 0) != static_cast<ssize_t>(size))
        return {std::nullopt, "came back from its decoder damaged"};
    return {std::move(image), {}};
}

// Takes the live decoder's answer, or notes that it stalled; on an end of the socket, the reaper
// tells how the decoder ended.
void pump() {
    Decoders& d = decoders();
    Calls calls;
    {
        const std::lock_guard held(d.lock);
        if (d.live && d.live->socket) {
            AnswerMessage answer;
            const ssize_t n = recv(d.live->socket.Get(), &answer, sizeof answer, MSG_DONTWAIT);
            if (n == static_cast<ssize_t>(sizeof answer) && d.live->current) {
                armStall(*d.live, false);
                Current current = std::move(*d.live->current);
                d.live->current.reset();
                finish(calls, current.job, collect(answer, current));
            } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) || n > 0) {
                // Hung up, or talking nonsense: it is ending, or is ended now, and the reaper says how.
                if (n > 0) killGroup(*d.live);
                UnwatchDescriptor(d.live->socket.Get());
                d.live->socket.Reset();
            }
            if (d.live && d.live->current && d.live->stallTimer) {
                std::uint64_t expired = 0;
                if (read(d.live->stallTimer.Get(), &expired, sizeof expired) == sizeof expired &&
                    expired > 0) {
                    d.live->stalled = true;
                    killGroup(*d.live);
                }
            }
        }
        if (d.live && d.live->socket) next(d, calls);
    }
    for (auto& call : calls)
        call();
}

void ended(pid_t pid, const siginfo_t& how) {
    Decoders& d = decoders();
    Calls calls;
    {
        const std::lock_guard held(d.lock);
        if (!d.live || d.live->pid != pid) return; // one that had been let go
        if (d.live->current)
            finish(calls, d.live->current->job, {std::nullopt, describeEnd(how, d.live->stalled)});
        retire(*d.live);
        d.live.reset();
        next(d, calls);
    }
    for (auto& call : calls)
        call();
}

} // namespace

void QueueDecode(JobKind kind, ByteSpan bytes, int width, int height,
                 std::function<void(DecodeOutcome)> done) {
    if (bytes.size() > maxJobSize) return done({std::nullopt, "is too large to be decoded"});
    UniqueFd input = bytesFile(bytes);
    if (!input)
        return done(
            {std::nullopt, std::string("could not be handed to its decoder: ") + std::strerror(errno)});
    Decoders& d = decoders();
    Calls calls;
    {
        const std::lock_guard held(d.lock);
        d.queue.push_back(Queued{kind, width, height, std::move(input), bytes.size(), std::move(done)});
        next(d, calls);
    }
    for (auto& call : calls)
        call();
}

void AwaitDecodes(const std::function<bool()>& finished, Clock::time_point until) {
    for (;;) {
        pump();
        ReapEndedChildren();
        if (finished()) return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        std::vector<pollfd> fds;
        UniqueFd ending;
        {
            Decoders& d = decoders();
            const std::lock_guard held(d.lock);
            if (d.live) {
                ending.Reset(OpenProcessDescriptor(d.live->pid));
                if (d.live->socket) fds.push_back({d.live->socket.Get(), POLLIN, 0});
                if (d.live->stallTimer) fds.push_back({d.live->stallTimer.Get(), POLLIN, 0});
            }
        }
        if (ending) fds.push_back({ending.Get(), POLLIN, 0});
        // Without a process descriptor (before Linux 5.3) the end is looked for now and then.
        const int wait =
            ending ? static_cast<int>(left.count()) : std::min<int>(5, static_cast<int>(left.count()));
        poll(fds.data(), fds.size(), fds.empty() ? std::min<int>(5, static_cast<int>(left.count())) : wait);
    }
}

DecodeOutcome DecodeAndWait(JobKind kind, ByteSpan bytes, int width, int height,
                            std::chrono::milliseconds wait) {
    auto outcome = std::make_shared<std::optional<DecodeOutcome>>();
    QueueDecode(kind, bytes, width, height, [outcome](DecodeOutcome came) { *outcome = std::move(came); });
    AwaitDecodes([&outcome] { return outcome->has_value(); }, Clock::now() + wait);
    if (!*outcome) return {std::nullopt, "was still being decoded"};
    return std::move(**outcome);
}

pid_t DecoderProcess() {
    Decoders& d = decoders();
    const std::lock_guard held(d.lock);
    return d.live ? d.live->pid : -1;
}

} // namespace win16
