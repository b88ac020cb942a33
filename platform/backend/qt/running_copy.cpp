#include "running_copy.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace vcl::qt {

namespace {

// The abstract address of `name`: a NUL, then the name, no terminator.
std::optional<std::pair<sockaddr_un, socklen_t>> abstractAddress(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() + 1 > sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return std::pair{address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

// How long a name that is bound but not listened on may be a run between its bind and its listen.
constexpr std::chrono::milliseconds kListenWait{200};

// A socket that no started program inherits: an inherited one would hold the name after we end.
int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

} // namespace

std::string RunningCopyName(const std::filesystem::path& settingsFile, unsigned uid) {
    const std::string path = settingsFile.string();
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(path.data(), static_cast<qsizetype>(path.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(40);
    return "zarvowin/" + std::to_string(uid) + "/" + hash.toStdString();
}

RunningCopy::RunningCopy(std::function<void()> comeForward) : comeForward_(std::move(comeForward)) {}

RunningCopy::~RunningCopy() {
    knocks_.reset();
    if (listening_ >= 0) ::close(listening_);
}

RunningCopy::Claim RunningCopy::ClaimName(const std::string& name) {
    const auto address = abstractAddress(name);
    if (!address || listening_ >= 0) return Claim::Ours;
    const int fd = newSocket();
    if (fd < 0) return Claim::Ours;
    // Bound first, then asked: of two runs that start together exactly one gets the name.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) == 0) {
        if (::listen(fd, 8) != 0) {
            ::close(fd);
            return Claim::Ours;
        }
        listening_ = fd;
        knocks_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(knocks_.get(), &QSocketNotifier::activated, this, [this] { answer(); });
        return Claim::Ours;
    }
    const int bindError = errno;
    ::close(fd);
    if (bindError != EADDRINUSE) return Claim::Ours;

    // A non-blocking connect to a local listener completes at once or fails at once (a full
    // backlog: a run that is busy, but a run all the same). Refused: the name is bound and nobody
    // listens, which a run that starts with us is for the moment between its bind and its listen;
    // a name that stays so is held by something that is no run (any local user may bind any
    // abstract name), which must not keep the bar from starting.
    const auto deadline = std::chrono::steady_clock::now() + kListenWait;
    int knock = -1;
    bool connected = false;
    int connectError = 0;
    for (;;) {
        knock = newSocket();
        if (knock < 0) return Claim::Ours;
        connected =
            ::connect(knock, reinterpret_cast<const sockaddr*>(&address->first), address->second) == 0;
        connectError = errno;
        if (connected || connectError != ECONNREFUSED || std::chrono::steady_clock::now() >= deadline) break;
        ::close(knock);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Claim claim = Claim::AnotherRun;
    if (connected) {
        ucred peer{};
        socklen_t size = sizeof(peer);
        if (::getsockopt(knock, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
            claim = Claim::Ours;
        else
            (void)::send(knock, "forward\n", 8, MSG_NOSIGNAL);
    } else if (connectError != EAGAIN) {
        claim = Claim::Ours;
    }
    ::close(knock);
    return claim;
}

void RunningCopy::answer() {
    // Every knock waiting is taken; what a knock says is never read, so no caller can hold us up.
    for (;;) {
        const int knock = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (knock < 0) break;
        ucred peer{};
        socklen_t size = sizeof(peer);
        const bool ours =
            ::getsockopt(knock, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        ::close(knock);
        if (ours && comeForward_) comeForward_();
    }
}

} // namespace vcl::qt
