// KERNEL: read leases on settings files, their breaks taken at once, and writers looked for in /proc
// where no lease can be had.
#include "kernel/profile_lease.h"

#include "kernel/profile_file_io.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win16::profile {

namespace fs = std::filesystem;

struct ReadLease::Entry {
    explicit Entry(int descriptor) : fd(descriptor) {}
    const int fd;
    std::atomic<bool> broken{false};
    // A retired lease: its descriptor, kept here, and what its break starts.
    std::shared_ptr<UniqueFd> kept;
    std::function<void(std::shared_ptr<UniqueFd>)> onBreak;
};

namespace {

// The signal that a lease break is told with: one of the real-time signals, so that it is queued
// with the descriptor (si_fd) of the lease that broke.
int BreakSignal() {
    return SIGRTMIN + 5;
}

// A signal that the program does not handle is ignored by the process: the breaks are directed at
// the breaks' thread, which blocks them (a blocked signal is queued even when ignored), and
// anything that reaches the process instead (between taking a lease and directing it) must not end
// it. Whether that happened is asked of the lease itself (F_GETLEASE).
void IgnoreIfUnhandled(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signal, &ignore, nullptr);
}

// Whether the lease on `fd` is being broken (the kernel then answers the type it is to become).
bool BeingBroken(int fd) {
    return fcntl(fd, F_GETLEASE) != F_RDLCK;
}

// The thread that takes lease breaks and gives the leases back at once, and the leases it watches.
// Never destroyed (it runs to the end of the process); a forked child starts a new one.
class LeaseBreaks {
public:
    static LeaseBreaks& Get();

    // The thread's id, for F_SETOWN_EX; started on the first lease.
    pid_t Thread();
    void Add(const std::shared_ptr<ReadLease::Entry>& entry);
    void Remove(int fd);
    // Keeps `entry` (its descriptor in `entry->kept`) as the retired lease of `target`, in place of
    // the one before, which is given back and closed.
    void Retire(const fs::path& target, const std::shared_ptr<ReadLease::Entry>& entry);

private:
    void Run(std::promise<pid_t> started);
    void GiveBack(int fd, bool anyway);

public:
    void Break(int fd) { GiveBack(fd, true); }

    std::mutex mutex_;
    std::map<int, std::shared_ptr<ReadLease::Entry>> entries_;
    std::map<fs::path, std::shared_ptr<ReadLease::Entry>> retired_;
    pid_t thread_ = 0;
};

LeaseBreaks* instance = nullptr;
std::mutex instanceMutex;

LeaseBreaks& LeaseBreaks::Get() {
    static std::once_flag once;
    std::call_once(once, [] {
        IgnoreIfUnhandled(BreakSignal());
        // On an overflow of the real-time queue the kernel tells with SIGIO.
        IgnoreIfUnhandled(SIGIO);
        pthread_atfork([] { instanceMutex.lock(); }, [] { instanceMutex.unlock(); },
                       [] {
                           // The thread is the parent's: the child watches its own leases. The
                           // parent's object (and its lock, maybe held) is left behind on purpose.
                           instance = nullptr;
                           instanceMutex.unlock();
                       });
    });
    const std::lock_guard lock(instanceMutex);
    if (instance == nullptr) instance = std::make_unique<LeaseBreaks>().release(); // lives to the end
    return *instance;
}

pid_t LeaseBreaks::Thread() {
    std::unique_lock lock(mutex_);
    if (thread_ != 0) return thread_;
    std::promise<pid_t> started;
    std::future<pid_t> tid = started.get_future();
    std::thread([this, started = std::move(started)]() mutable { Run(std::move(started)); }).detach();
    thread_ = tid.get();
    return thread_;
}

void LeaseBreaks::Add(const std::shared_ptr<ReadLease::Entry>& entry) {
    const std::lock_guard lock(mutex_);
    entries_[entry->fd] = entry;
}

void LeaseBreaks::Remove(int fd) {
    const std::lock_guard lock(mutex_);
    entries_.erase(fd);
}

void LeaseBreaks::Retire(const fs::path& target, const std::shared_ptr<ReadLease::Entry>& entry) {
    std::shared_ptr<ReadLease::Entry> before;
    {
        const std::lock_guard lock(mutex_);
        std::shared_ptr<ReadLease::Entry>& slot = retired_[target];
        before = std::move(slot);
        slot = entry;
        if (before) entries_.erase(before->fd);
    }
    if (before) fcntl(before->fd, F_SETLEASE, F_UNLCK); // closed with its last owner
}

void LeaseBreaks::GiveBack(int fd, bool anyway) {
    std::vector<std::shared_ptr<ReadLease::Entry>> retired;
    {
        const std::lock_guard lock(mutex_);
        for (auto it = fd < 0 ? entries_.begin() : entries_.find(fd);
             it != entries_.end() && (fd < 0 || it->first == fd); ++it) {
            if (!anyway && !BeingBroken(it->first)) continue;
            fcntl(it->first, F_SETLEASE, F_UNLCK);
            if (it->second->broken.exchange(true) || !it->second->onBreak) continue;
            retired.push_back(it->second);
        }
        for (const auto& entry : retired) {
            entries_.erase(entry->fd);
            for (auto it = retired_.begin(); it != retired_.end(); ++it)
                if (it->second == entry) {
                    retired_.erase(it);
                    break;
                }
        }
    }
    // Outside the lock: what a break starts (a commit) may take a lease of its own.
    for (const auto& entry : retired)
        entry->onBreak(entry->kept);
}

void LeaseBreaks::Run(std::promise<pid_t> started) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, BreakSignal());
    sigaddset(&signals, SIGIO);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const UniqueFd breaks(signalfd(-1, &signals, SFD_CLOEXEC));
    started.set_value(static_cast<pid_t>(gettid()));
    if (!breaks) return; // leases are then given back by their holder, at its next look
    for (;;) {
        signalfd_siginfo info{};
        const ssize_t got = ::read(breaks.Get(), &info, sizeof info);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof info)) return;
        if (static_cast<int>(info.ssi_signo) == BreakSignal())
            GiveBack(info.ssi_fd, true);
        else
            GiveBack(-1, false); // the queue overflowed: whichever leases are breaking
    }
}

} // namespace

ReadLease ReadLease::Take(const fs::path& path) {
    ReadLease lease;
    // O_NONBLOCK: a FIFO in the file's place must not hang the writer; leases are for regular files.
    lease.fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!lease.fd_) {
        lease.error_ = errno;
        lease.state_ = IsMissing(errno) ? State::Missing : State::Failed;
        return lease;
    }
    LeaseBreaks& breaks = LeaseBreaks::Get();
    lease.entry_ = std::make_shared<Entry>(lease.fd_.Get());
    breaks.Add(lease.entry_);
    lease.state_ = fcntl(lease.fd_.Get(), F_SETSIG, BreakSignal()) == 0 ? lease.Retake() : State::Refused;
    return lease;
}

ReadLease::State ReadLease::Retake() {
    const int fd = fd_.Get();
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        error_ = errno;
        state_ = errno == EAGAIN ? State::Writers : State::Refused;
        return state_;
    }
    entry_->broken = false;
    // Taking a lease makes the whole process its owner: the breaks go to the breaks' thread.
    const f_owner_ex owner{F_OWNER_TID, LeaseBreaks::Get().Thread()};
    fcntl(fd, F_SETOWN_EX, &owner);
    state_ = State::Held;
    (void)Broken(); // a break before the owner was set has no signal to tell it
    return state_;
}

bool ReadLease::Broken() const {
    if (!entry_) return false;
    if (!entry_->broken && state_ == State::Held && BeingBroken(fd_.Get())) {
        fcntl(fd_.Get(), F_SETLEASE, F_UNLCK);
        entry_->broken = true;
    }
    return entry_->broken;
}

void ReadLease::Retire(const fs::path& target, std::function<void(std::shared_ptr<UniqueFd>)> broken) && {
    if (!entry_ || state_ != State::Held) return;
    if (Broken()) {
        // Broken already: what it starts starts now.
        LeaseBreaks::Get().Remove(fd_.Get());
        entry_.reset();
        broken(std::make_shared<UniqueFd>(fd_.Release()));
        return;
    }
    entry_->onBreak = std::move(broken);
    entry_->kept = std::make_shared<UniqueFd>(fd_.Release());
    LeaseBreaks::Get().Retire(target, entry_);
    // A break between the look above and now had no one to start: it is looked at once more.
    if (BeingBroken(entry_->kept->Get())) LeaseBreaks::Get().Break(entry_->kept->Get());
    entry_.reset();
}

std::optional<bool> OpenForWriting(int fd) {
    const bool held = fcntl(fd, F_GETLEASE) == F_RDLCK;
    // Asked again even where one is held: the kernel lends none while anyone may write.
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        if (!held) fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    if (errno == EAGAIN) return true;
    return std::nullopt;
}

ReadLease::ReadLease(ReadLease&&) noexcept = default;

ReadLease::~ReadLease() {
    if (!entry_) return;
    LeaseBreaks::Get().Remove(fd_.Get());
    fcntl(fd_.Get(), F_SETLEASE, F_UNLCK);
}

namespace {

bool IsNumber(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// The open flags of descriptor `fd` of process `pid`, as fdinfo gives them (octal); -1 when they
// cannot be read.
long FlagsOf(int proc, const char* pid, const char* fd) {
    const std::string path = std::string(pid) + "/fdinfo/" + fd;
    const UniqueFd info(::openat(proc, path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!info) return -1;
    char text[256] = {};
    const ssize_t got = ::read(info.Get(), text, sizeof text - 1);
    if (got <= 0) return -1;
    const char* flags = std::strstr(text, "flags:");
    if (flags == nullptr) return -1;
    flags += 6;
    while (*flags == '\t' || *flags == ' ')
        ++flags;
    long value = 0;
    const auto [end, error] = std::from_chars(flags, text + got, value, 8);
    return error == std::errc() ? value : -1;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

} // namespace

bool WritersSeen(dev_t device, ino_t inode) {
    const UniqueFd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc) return false;
    const int listed = ::dup(proc.Get());
    if (listed < 0) return false;
    const Dir processes(fdopendir(listed));
    if (!processes) {
        ::close(listed);
        return false;
    }
    while (const dirent* process = readdir(processes.get())) {
        if (!IsNumber(process->d_name)) continue;
        const std::string fdFolder = std::string(process->d_name) + "/fd";
        const int fdsFd = ::openat(proc.Get(), fdFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdsFd < 0) continue; // another user's, or gone
        const Dir fds(fdopendir(fdsFd));
        if (!fds) {
            ::close(fdsFd);
            continue;
        }
        while (const dirent* fd = readdir(fds.get())) {
            if (!IsNumber(fd->d_name)) continue;
            struct stat info {};
            if (fstatat(dirfd(fds.get()), fd->d_name, &info, 0) != 0) continue;
            if (info.st_dev != device || info.st_ino != inode) continue;
            const long flags = FlagsOf(proc.Get(), process->d_name, fd->d_name);
            if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return true;
        }
    }
    return false;
}

} // namespace win16::profile
