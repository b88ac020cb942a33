// KERNEL: the watch thread that keeps the copy of each settings file current.
#include "kernel/profile_watch.h"

#include "kernel/codepage.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_lease.h"
#include "kernel/profile_pending.h"
#include "kernel/profile_places.h"
#include "kernel/unique_fd.h"
#include "win16.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win16::profile {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Whether someone has the file at `path` open for writing right now: a save in place under way. The
// kernel says so by refusing a read lease; where it lends none, the processes the user may see.
bool SaveInProgress(const fs::path& path) {
    const UniqueFd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (!fd) return false;
    if (const std::optional<bool> writing = OpenForWriting(fd.Get())) return *writing;
    struct stat info {};
    return ::fstat(fd.Get(), &info) == 0 && WritersSeen(info.st_dev, info.st_ino);
}

// File systems whose changes made elsewhere (another machine, the server behind a FUSE mount) never
// reach inotify: network and cluster file systems, and FUSE.
bool InotifyBlind(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs, rclone, ...)
    case 0x01021997UL: // 9P (virtual machines' shared folders, WSL)
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x73757245UL: // Coda
    case 0x564CUL:     // NCP
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x0BD00BD0UL: // Lustre
        return true;
    default:
        return false;
    }
}

// A file's name was given a new content or a new file, or went: what a save by any program ends
// with (a rename over it, or the close of a file written in place), and a write or truncation by
// name. A write while someone has the file open for writing is a save in progress, looked at once
// it is closed (the kernel tells, through a read lease).
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                        IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class Watcher {
public:
    Watcher() {
        pthread_atfork([] { TheWatcher().mutex_.lock(); }, [] { TheWatcher().mutex_.unlock(); },
                       [] {
                           TheWatcher().ForgetInChild();
                           TheWatcher().mutex_.unlock();
                       });
    }

    static Watcher& TheWatcher();

    void Announce();

    void Watch(const fs::path& path) {
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(path);
            StartLocked();
        }
        Wake();
    }

    bool CatchUp(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        StartLocked();
        const std::uint64_t ticket = ++catchUpAsked_;
        lock.unlock();
        Wake();
        lock.lock();
        return caughtUp_.wait_for(lock, patience, [&] { return catchUpDone_ >= ticket; });
    }

    void SetMessage(HWND window, UINT message) {
        const std::lock_guard lock(mutex_);
        window_ = window;
        message_ = message;
    }

    std::uint64_t Changes() const { return changes_.load(); }
    void PollEverywhere(bool on) { pollEverywhere_ = on; }

private:
    struct Folder {
        int wd = -1; // -1: polled
    };

    void StartLocked() {
        if (started_) return;
        started_ = true;
        // A child forked in the middle of a round would inherit whatever the round held, the
        // allocator's locks among them: the fork waits for the round to end. Its handler goes in last,
        // after those of the locks the round takes (the pending edits, the places, the copies), so
        // that it runs first: the round then still gets every lock it needs.
        static std::once_flag forkHandler;
        std::call_once(forkHandler, [] {
            (void)Pending();
            (void)Cache();
            (void)RememberedPlaces();
            pthread_atfork([] { TheWatcher().round_.lock(); }, [] { TheWatcher().round_.unlock(); },
                           [] { TheWatcher().round_.unlock(); });
        });
        inotify_ = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        wake_ = UniqueFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        // Never joined: it waits in poll() until the process ends, and holds nothing anyone waits for.
        std::thread([this] { Run(); }).detach();
    }

    void Wake() {
        const std::uint64_t one = 1;
        if (wake_) (void)!::write(wake_.Get(), &one, sizeof one);
    }

    void ForgetInChild() {
        // The thread is the parent's, and so are the descriptors' events: the child starts its own.
        started_ = false;
        inotify_ = UniqueFd();
        wake_ = UniqueFd();
        requests_.clear();
        folders_.clear();
        byWatch_.clear();
        files_.clear();
    }

    void Run();
    void AddFile(const fs::path& path);
    void ReadEvents(std::map<fs::path, std::uint32_t>& touched, std::set<fs::path>& foldersTouched);
    bool Look(const fs::path& path, bool quick, bool whileWritten = false);
    void LookAgainAtPlaces(const std::set<fs::path>& names, const std::set<fs::path>& folders);
    bool AnyPolled() const;

    std::mutex mutex_;
    std::mutex round_; // held while a round works, from the wake to the next wait
    std::condition_variable caughtUp_;
    std::vector<fs::path> requests_;
    std::uint64_t catchUpAsked_ = 0;
    std::uint64_t catchUpDone_ = 0;
    bool started_ = false;
    UniqueFd inotify_;
    UniqueFd wake_;
    HWND window_{};
    UINT message_ = 0;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<bool> pollEverywhere_{false};

    // The thread's own.
    std::map<fs::path, Folder> folders_;
    std::map<int, fs::path> byWatch_;
    std::set<fs::path> files_;
};

Watcher& Watcher::TheWatcher() {
    // Never destroyed: its thread runs until the process ends.
    static Watcher& watcher = *std::make_unique<Watcher>().release();
    return watcher;
}

bool Watcher::AnyPolled() const {
    for (const auto& [folder, watch] : folders_)
        if (watch.wd < 0) return true;
    return false;
}

void Watcher::AddFile(const fs::path& path) {
    files_.insert(path);
    const fs::path folder = path.parent_path();
    if (folders_.contains(folder)) return;
    Folder watch;
    if (!pollEverywhere_ && !InotifyBlind(folder)) {
        watch.wd = ::inotify_add_watch(inotify_.Get(), folder.c_str(), kFolderEvents);
        // No folder yet (the platform's own, made by the first write): looked at again when the
        // copy is next given a version of the file.
        if (watch.wd < 0 && (errno == ENOENT || errno == ENOTDIR)) return;
        // Out of watches, or not allowed: polled instead.
    }
    if (watch.wd >= 0) byWatch_[watch.wd] = folder;
    folders_[folder] = watch;
}

void Watcher::ReadEvents(std::map<fs::path, std::uint32_t>& touched, std::set<fs::path>& foldersTouched) {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(inotify_.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every file is looked at.
                for (const fs::path& file : files_)
                    touched[file] |= IN_CLOSE_WRITE;
                for (const auto& [folder, watch] : folders_)
                    foldersTouched.insert(folder);
                continue;
            }
            const auto folder = byWatch_.find(event->wd);
            if (folder == byWatch_.end()) continue;
            if (event->mask & IN_IGNORED) {
                // The folder went: watched again when it is back and the file is used.
                folders_.erase(folder->second);
                byWatch_.erase(folder);
                continue;
            }
            if (event->len == 0) {
                foldersTouched.insert(folder->second);
                for (const fs::path& file : files_)
                    if (file.parent_path() == folder->second) touched[file] |= IN_CLOSE_WRITE;
                continue;
            }
            touched[folder->second / event->name] |= event->mask;
        }
    }
}

// Reads `path` again when the copy holds it, and puts it there if another program changed it; true
// when it had. `quick`: a file that kept its identity, long enough after it was read, is taken as
// unchanged without reading it (a poll on a slow file system). `whileWritten`: the kernel told of
// writes only, no close: a file still open for writing is a save in progress, read at its close.
bool Watcher::Look(const fs::path& path, bool quick, bool whileWritten) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A commit of ours is under way: what changed may be its own rename. The end of the commit
        // brings the file here again (PendingEdits::Drop).
        if (Pending().Any(path)) return false;
        const std::optional<CopiedFile> copy = Cache().Peek(path);
        if (!copy) return false;
        // A save in place that is still being written is read once it is closed.
        if (whileWritten && SaveInProgress(path)) return false;
        if (quick && copy->status == ReadStatus::Read) {
            const std::optional<FileIdentity> identity = IdentityAt(path);
            if (identity == copy->identity && !MayHaveChangedUnseen(copy->identity, copy->readAtNs))
                return false;
        }
        CopiedFile now;
        now.readAtNs = NowNs();
        FileContent content = ReadWholeFile(path);
        now.status = content.status;
        if (content.status == ReadStatus::Read) now.identity = IdentityOf(content.info);
        bool same = now.status == copy->status;
        if (same && now.status == ReadStatus::Read)
            same = copy->document && copy->document->HasBytes(content.bytes);
        if (same) {
            // The same text: what our own writer put there, or a save that changed nothing.
            now.document = copy->document;
            Cache().Replace(path, copy->version, std::move(now));
            return false;
        }
        if (content.status == ReadStatus::Read)
            now.document = std::make_shared<const ProfileDocument>(
                ProfileDocument::ParseOwned(std::move(content.bytes), ActiveCodePage()));
        if (Cache().Replace(path, copy->version, std::move(now))) return true;
        // Our writer put a new version in meanwhile: that one is looked at.
    }
    return false;
}

// Works out again where the files live whose names (or folders) were touched: a link set to another
// file, a folder that became read-only, a file that came or went.
void Watcher::LookAgainAtPlaces(const std::set<fs::path>& names, const std::set<fs::path>& folders) {
    for (RememberedPlace& known : RememberedPlaces()) {
        std::error_code error;
        const fs::path given = fs::absolute(known.file, error);
        bool concerned = names.contains(given) || folders.contains(given.parent_path());
        if (known.place) {
            const ProfileLocation& at = known.place->location;
            concerned = concerned || names.contains(at.target) || folders.contains(at.target.parent_path()) ||
                        (at.seed && names.contains(*at.seed));
        }
        if (!concerned) continue;
        std::optional<Place> place = WorkOutPlace(known.file, known.env);
        const bool moved = place && (!known.place || known.place->location.target != place->location.target);
        if (!UpdatePlace(known.file, known.env, place)) continue;
        if (moved) {
            // The copy of where it lives now: read here, off the program's thread.
            Cache().Get(place->location.target);
            if (place->location.seed) Cache().Get(*place->location.seed);
            Announce();
        }
    }
}

void Watcher::Announce() {
    ++changes_;
    HWND window{};
    UINT message = 0;
    {
        const std::lock_guard lock(mutex_);
        window = window_;
        message = message_;
    }
    if (window != HWND{}) PostMessage(window, message, 0, 0);
}

void Watcher::Run() {
    // Signals are for the program's own thread.
    sigset_t others;
    sigemptyset(&others);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGIO, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&others, signal);
    pthread_sigmask(SIG_BLOCK, &others, nullptr);
    Clock::time_point nextRound = Clock::now() + kPollInterval;
    for (;;) {
        int timeout = -1;
        if (AnyPolled()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextRound - Clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        pollfd fds[2] = {{inotify_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        const std::lock_guard working(round_);
        std::uint64_t woken = 0;
        (void)!::read(wake_.Get(), &woken, sizeof woken);

        std::vector<fs::path> requests;
        std::uint64_t ticket = 0;
        {
            const std::lock_guard lock(mutex_);
            requests.swap(requests_);
            ticket = catchUpAsked_;
        }
        std::map<fs::path, std::uint32_t> touched;
        std::set<fs::path> foldersTouched;
        ReadEvents(touched, foldersTouched);
        const bool round = Clock::now() >= nextRound || ticket != catchUpDone_;
        std::set<fs::path> changed;
        // A file just read, or just written by our writer: its identity tells whether anything came
        // between then and the watch.
        for (const fs::path& path : requests) {
            AddFile(path);
            if (!touched.contains(path) && Look(path, true)) changed.insert(path);
        }
        // The kernel said the file changed: its bytes tell, whatever its identity. (The close of a
        // save is told before the kernel counts the file as closed: a close is taken at its word.)
        constexpr std::uint32_t kEnded = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
        for (const auto& [path, mask] : touched)
            if (Look(path, false, (mask & kEnded) == 0)) changed.insert(path);
        if (round) {
            for (const fs::path& path : files_) {
                const auto folder = folders_.find(path.parent_path());
                if (folder != folders_.end() && folder->second.wd < 0 && !touched.contains(path) &&
                    Look(path, true))
                    changed.insert(path);
            }
            nextRound = Clock::now() + kPollInterval;
        }
        for (std::size_t n = 0; n < changed.size(); ++n)
            Announce();
        // A name just watched is looked at too: it may have changed between its first use and the watch.
        std::set<fs::path> names(changed.begin(), changed.end());
        names.insert(requests.begin(), requests.end());
        for (const auto& [path, mask] : touched)
            names.insert(path);
        if (!names.empty() || !foldersTouched.empty()) LookAgainAtPlaces(names, foldersTouched);
        if (ticket != 0) {
            {
                const std::lock_guard lock(mutex_);
                catchUpDone_ = std::max(catchUpDone_, ticket);
            }
            caughtUp_.notify_all();
        }
    }
}

} // namespace

void Watch(const fs::path& path) {
    Watcher::TheWatcher().Watch(path);
}

bool CatchUp(std::chrono::milliseconds patience) {
    return Watcher::TheWatcher().CatchUp(patience);
}

void AnnounceChange() {
    Watcher::TheWatcher().Announce();
}

std::uint64_t ChangesSeen() {
    return Watcher::TheWatcher().Changes();
}

void PollEverywhere(bool on) {
    Watcher::TheWatcher().PollEverywhere(on);
}

} // namespace win16::profile

namespace win16 {

/***********************************************************************
 *  SetProfileChangeMessage
 *
 * Not a service of the original platform, which read a profile file at each call: names the window
 * and the message that tell the program that a settings file it read was changed by another program
 * (an editor, another copy) and has been read again, so that the profile functions give the new
 * values now. The program's own writes are never announced. A null window stops the messages.
 */
void SetProfileChangeMessage(HWND window, UINT message) {
    profile::Watcher::TheWatcher().SetMessage(window, message);
}

} // namespace win16
