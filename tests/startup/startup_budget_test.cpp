// What one start of the real bar costs until its first paint, counted rather than timed, so that a
// budget holds on any machine and can fail a build where a stopwatch cannot: the files it opens,
// the bytes it reads, the processes it starts and the X requests it waits on. Each is set against
// the bare Qt window of five labelled buttons (bench/bare_qt_window, the floor that bench/compare.sh
// times the bar against), counted the same way in the same session, plus what the bar may pay beyond
// it, with the reason. The kernel counts (strace); a shim in the program counts the X requests
// that wait for a reply and marks the first paint in the trace.
#include "bar_program.h"
#include "child_process.h"
#include "file_helpers.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qt_testing::BarProgram;
using qt_testing::ChildProcess;
using qt_testing::XSession;

constexpr const char* firstPaintMark = "/.first-paint/round-trips=";

struct StartCosts {
    bool painted = false;
    long roundTrips = 0;       // X requests waited on
    long filesOpened = 0;      // opens that succeeded
    long opensTried = 0;       // and those that found nothing (search paths)
    long bytesRead = 0;        // from files, not sockets or pipes
    long processesStarted = 0; // children, not threads
    long threadsStarted = 0;
    long programFileOpens = 0; // of the program's own file
    long programFileBytes = 0;
    std::string trace; // up to the first paint, for a failure's message
};

long numberAfter(std::string_view line, std::string_view before) {
    const std::size_t at = line.rfind(before);
    if (at == std::string_view::npos) return -1;
    long value = -1;
    const std::string_view rest = line.substr(at + before.size());
    std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return value;
}

// The path that strace -y shows for the first descriptor argument: read(3</usr/lib/x.so>, ...
std::string_view descriptorPath(std::string_view call) {
    const std::size_t open = call.find('<');
    const std::size_t close = call.find(">,", open);
    if (open == std::string_view::npos || close == std::string_view::npos) return {};
    return call.substr(open + 1, close - open - 1);
}

// The costs of a trace of `strace -f -y`, up to the shim's mark of the first paint. A call that
// another thread interrupted comes in two lines ("<unfinished ...>", then "<... read resumed>"):
// they are joined first.
StartCosts CostsOf(const std::string& trace, const std::string& program) {
    StartCosts costs;
    std::map<std::string, std::string> unfinished; // by thread
    std::istringstream lines(trace);
    for (std::string raw; std::getline(lines, raw);) {
        const std::size_t space = raw.find(' ');
        if (space == std::string::npos) continue;
        const std::string thread = raw.substr(0, space);
        std::string line = raw.substr(raw.find_first_not_of(' ', space));
        if (const std::size_t cut = line.find(" <unfinished ...>"); cut != std::string::npos) {
            unfinished[thread] = line.substr(0, cut);
            continue;
        }
        if (line.starts_with("<... ")) {
            const std::size_t resumed = line.find("resumed>");
            if (resumed == std::string::npos) continue;
            line = unfinished[thread] + line.substr(resumed + 8);
        }
        costs.trace += raw + "\n";
        if (line.find(firstPaintMark) != std::string::npos) {
            costs.painted = true;
            costs.roundTrips = numberAfter(line, firstPaintMark);
            break;
        }
        const long result = numberAfter(line, ") = ");
        const bool opening = line.starts_with("openat(") || line.starts_with("open(");
        if (opening) {
            ++costs.opensTried;
            if (result >= 0) ++costs.filesOpened;
            if (result >= 0 && line.find("\"" + program + "\"") != std::string::npos)
                ++costs.programFileOpens;
        }
        if ((line.starts_with("read(") || line.starts_with("pread64(") || line.starts_with("readv(")) &&
            result > 0) {
            const std::string_view path = descriptorPath(line);
            if (!path.starts_with("/")) continue; // a socket, a pipe, an eventfd
            costs.bytesRead += result;
            if (path == program) costs.programFileBytes += result;
        }
        if (line.starts_with("clone") || line.starts_with("fork(") || line.starts_with("vfork(")) {
            if (line.find("CLONE_THREAD") != std::string::npos)
                ++costs.threadsStarted;
            else
                ++costs.processesStarted;
        }
    }
    return costs;
}

class StartupBudget : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "dbus-daemon", "openbox", "strace"})
            ASSERT_TRUE(qt_testing::FindProgram(tool)) << tool << " is not installed (bash .ci/install)";
        root_ = std::filesystem::canonical(folder_.path());
        session_ = std::make_unique<XSession>();
        ASSERT_TRUE(session_->Ready()) << session_->Problem();
    }

    // One start of `argv` under strace until its first paint; the program is ended then.
    StartCosts Start(const std::string& name, std::vector<std::string> argv,
                     const std::vector<std::string>& environment) {
        const std::filesystem::path log = root_ / (name + ".trace");
        std::vector<std::string> traced{*qt_testing::FindProgram("strace"),
                                        "-f",
                                        "-qq",
                                        "-y",
                                        "-s",
                                        "256",
                                        "-o",
                                        log.string(),
                                        "-e",
                                        "trace=open,openat,read,pread64,readv,clone,clone3,fork,vfork,access",
                                        "-E",
                                        std::string("LD_PRELOAD=") + ZARVO_STARTUP_COUNTS};
        traced.insert(traced.end(), argv.begin(), argv.end());
        ChildProcess tracer(traced, session_->Environment(environment));
        EXPECT_TRUE(tracer.Started());
        std::string trace;
        testing_support::WaitFor(
            [&] {
                trace = testing_support::ReadBytes(log);
                return trace.find(firstPaintMark) != std::string::npos;
            },
            std::chrono::seconds(30));
        // The program itself is ended (strace would leave it running when told to go).
        if (const long pid = std::atol(trace.c_str()); pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
        tracer.Wait(std::chrono::seconds(5));
        return CostsOf(trace, argv.front());
    }

    testing_support::TempDir folder_;
    std::filesystem::path root_;
    std::unique_ptr<XSession> session_;
};

TEST_F(StartupBudget, TheBarsStartCostsWhatTheBareWindowsDoesAndNoMore) {
    std::filesystem::create_directory(root_ / "bar");
    const BarProgram bar(root_ / "bar");
    const std::vector<std::string> environment =
        bar.UserEnvironment({"QT_QPA_PLATFORM=xcb", "ZARVO_CODEPAGE=65001", "LANGUAGE=", "LANG=C.UTF-8"});
    const std::filesystem::path bareProgram = root_ / "bar" / "bare_qt_window";
    std::filesystem::copy_file(ZARVO_BARE_QT_WINDOW, bareProgram);

    const StartCosts bare = Start("bare", {bareProgram.string(), "--buttons", "5"}, environment);
    const StartCosts zarvo = Start("bar", {bar.Program().string()}, environment);
    ASSERT_TRUE(bare.painted) << bare.trace;
    ASSERT_TRUE(zarvo.painted) << zarvo.trace;
    const std::string figures =
        "the bar: " + std::to_string(zarvo.roundTrips) + " round trips, " +
        std::to_string(zarvo.filesOpened) + " files opened (" + std::to_string(zarvo.opensTried) +
        " tried), " + std::to_string(zarvo.bytesRead) + " bytes read, " +
        std::to_string(zarvo.processesStarted) + " processes, " + std::to_string(zarvo.threadsStarted) +
        " threads; the bare window: " + std::to_string(bare.roundTrips) + ", " +
        std::to_string(bare.filesOpened) + " (" + std::to_string(bare.opensTried) + "), " +
        std::to_string(bare.bytesRead) + ", " + std::to_string(bare.processesStarted) + ", " +
        std::to_string(bare.threadsStarted);
    RecordProperty("figures", figures);
    std::cout << figures << "\n";

    // Its own icon is in its memory: its program file is neither opened nor read for it.
    EXPECT_EQ(zarvo.programFileOpens, 0) << zarvo.trace;
    EXPECT_EQ(zarvo.programFileBytes, 0) << zarvo.trace;
    // The same libraries, plugin, fonts and configuration as the bare window; one more file: its
    // settings file, which the first activation may read before the first paint. Tried besides: the
    // settings file's places (4), and where a desktop without a colour announcement keeps its
    // colours, the user's and the system's each (kdeglobals, GTK 3's and 4's settings.ini: 6), so
    // that the first frame already has the desktop's colours.
    EXPECT_LE(zarvo.filesOpened, bare.filesOpened + 1) << figures << "\n" << zarvo.trace;
    EXPECT_LE(zarvo.opensTried, bare.opensTried + 4 + 6) << figures << "\n" << zarvo.trace;
    // The settings file, 64 kB at most in this test; nothing of the program's own file, nor a
    // catalogue (the session speaks the program's own language).
    EXPECT_LE(zarvo.bytesRead, bare.bytesRead + 64 * 1024) << figures << "\n" << zarvo.trace;
    // No launcher shows a drawing, so no decoder is started: what the bare window starts and nothing more.
    EXPECT_LE(zarvo.processesStarted, bare.processesStarted) << figures << "\n" << zarvo.trace;
    // Qt's own threads, and two more: the settings watch, which the first activation starts when it
    // reads the settings before the first paint, and the watch of the desktop's colour files, which
    // reads them again off the bar's thread when they change. The termination signals are read on
    // the event loop, and the window icon's sizes are made without Qt's pool of threads.
    EXPECT_LE(zarvo.threadsStarted, bare.threadsStarted + 2) << figures << "\n" << zarvo.trace;
    // The requests that the bare window waits on, and those of what the bar asks of the window
    // manager before it maps (no frame's buttons, its layer, every workspace, its window type: an
    // atom each, asked once) and the icon theme that the desktop announces (XSETTINGS: its owner
    // and its property), and the window manager's answers to them (its states, read once each).
    EXPECT_LE(zarvo.roundTrips, bare.roundTrips + 24) << figures;
}

} // namespace
