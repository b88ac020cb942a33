// The process entry point on the desktop: answers --help and --version, makes sure there is an X
// display to show the bar on, then makes the Qt backend and the application object and runs the
// program. The exit code is the one given to Halt when the program was halted, else the program's
// result.
// Every way out flushes the settings layer's queued commits (for at most its exit wait) before the
// process ends: the menu's exit and the last window's close end the loop and return from here; the
// termination signals (SIGTERM from the session or `kill`, SIGINT, SIGHUP) end the loop the same
// way, with status 0; the end of the X connection makes Qt call exit(), which flushes too. A
// termination signal the bar was started with ignored (SIGHUP under nohup) stays ignored.
#include "command_line.h"
#include "display_check.h"
#include "forms.h"
#include "freed_memory.h"
#include "kernel/standard_handles.h"
#include "program.h"
#include "qt_backend.h"
#include "shell/start_environment.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <span>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The termination signals, read from a signalfd on the event loop rather than taken by a handler,
// so that what they start (ending the loop) is no async-signal-unsafe work in a handler, and no
// thread waits for them at rest.
class TerminationSignals {
public:
    // Before any other thread exists, so that every thread the program makes has them blocked and
    // they stay pending for the signalfd; started programs get the default mask back. One that was
    // ignored at the start is left out: blocked, it would be queued, not dropped.
    TerminationSignals() {
        sigemptyset(&signals_);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            if (!win16::IgnoredAtStart(signal)) sigaddset(&signals_, signal);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    }

    // From now on a signal ends the message loop as Halt(0) does. With the application made.
    void Listen() {
        looping_ = true;
        if (sigisemptyset(&signals_) == 1) return; // all three ignored: nothing to wait for
        const int fd = ::signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC);
        if (fd < 0) {
            // Without it they end the bar at once, as they would any program, rather than stay pending.
            std::perror("the termination signals cannot be read");
            pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
            return;
        }
        // The application owns it, so that it goes with the loop's objects; the descriptor lives to the end.
        auto* notifier =
            std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read, QCoreApplication::instance())
                .release();
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, fd] {
            signalfd_siginfo taken{};
            while (::read(fd, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
                if (!looping_) continue; // already on the way out, flushing
                looping_ = false;
                if (vcl::Application != nullptr) vcl::Application->Halt(0);
            }
        });
    }

    // The loop has ended: no signal reaches the application any more.
    void Stop() { looping_ = false; }

private:
    sigset_t signals_{};
    bool looping_ = false; // read and written on the GUI thread only
};

} // namespace

int main(int argc, char** argv) {
    // What the bar passes on to what it starts, before anything here sets a variable for itself.
    win16::KeepStartEnvironment();
    // Before the display's socket or any other file is opened, so that none becomes 0, 1 or 2.
    win16::OpenStandardHandles();
    const std::span<char* const> arguments(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
    switch (vcl::qt::ReadCommandLine(arguments)) {
    case vcl::qt::CommandLineAsk::Help:
        return vcl::qt::PrintAnswer(vcl::ProgramHelp());
    case vcl::qt::CommandLineAsk::Version:
        return vcl::qt::PrintAnswer(vcl::ProgramVersion());
    case vcl::qt::CommandLineAsk::Start:
        break;
    }
    vcl::qt::ShareOneHeapAmongThreads();   // before the first thread: the signals' own
    static TerminationSignals termination; // outlives the flush at exit, which a signal may meet
    if (const std::optional<std::string> problem = vcl::qt::PrepareDisplay()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    // Qt sees the program's name alone: its own options (-display, -platform, -style, ...) would
    // otherwise take effect, and a display that cannot be opened ends the process in an abort.
    static char unnamed[] = "zarvowin";
    char* qtArguments[] = {argc > 0 ? argv[0] : unnamed, nullptr};
    int qtArgumentCount = 1;
    auto backend = std::make_unique<vcl::qt::QtBackend>(qtArgumentCount, qtArguments);
    const vcl::qt::QtBackend& desktop = *backend;
    vcl::TApplication application(std::move(backend));
    termination.Listen();
    const int result = vcl::ProgramMain();
    termination.Stop();
    // The queued commits are flushed at exit (the settings layer's own exit handler).
    return desktop.HaltCode().value_or(result);
}
