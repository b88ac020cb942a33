// A bare Qt window of the bar's size: the floor against which the bar's start-up time and memory
// are measured. It waits to be closed.
//   bare_qt_window [--button PROGRAM | --buttons N]
// With --button the window is one push button that starts PROGRAM with posix_spawn, the least a
// Qt program can do for a click, to set the bar's click-to-child time beside it. With --buttons the
// window is a row of N push buttons labelled 1 to N, as the bar is a row of five buttons: the floor
// for the bar's start, which draws text and buttons.
// With $BENCH_EXEC_NS set (process_figures sets it to the moment before it starts the program, on
// the steady clock), it prints where its start-up went, in ms since then, to standard error:
//   phases: main=... application=... shown=... painted=...
#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <spawn.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since $BENCH_EXEC_NS, or nothing when it is not set.
std::optional<double> sinceExec() {
    const char* exec = std::getenv("BENCH_EXEC_NS");
    if (exec == nullptr) return std::nullopt;
    const auto then = Clock::time_point(std::chrono::nanoseconds(std::atoll(exec)));
    return std::chrono::duration<double, std::milli>(Clock::now() - then).count();
}

// The window, noting its first paint.
class Window : public QWidget {
public:
    std::optional<double> main, application, shown;

protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_ || !main) return;
        painted_ = true;
        std::fprintf(stderr, "phases: main=%.1f application=%.1f shown=%.1f painted=%.1f\n", *main,
                     *application, *shown, *sinceExec());
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::optional<double> atMain = sinceExec();
    QApplication app(argc, argv);
    const std::optional<double> atApplication = sinceExec();
    Window window;
    window.setWindowTitle("Bare Qt window");
    window.setFixedSize(185, 36);
    window.move(0, 0);
    std::optional<QPushButton> button;
    std::vector<std::unique_ptr<QPushButton>> row;
    if (argc == 3 && std::strcmp(argv[1], "--buttons") == 0) {
        const int count = std::max(1, std::atoi(argv[2]));
        for (int i = 0; i < count; ++i) {
            row.push_back(std::make_unique<QPushButton>(QString::number(i + 1), &window));
            row.back()->setGeometry(i * 185 / count, 0, 185 / count, 36);
        }
    } else if (argc == 3 && std::strcmp(argv[1], "--button") == 0) {
        std::signal(SIGCHLD, SIG_IGN); // no zombies, nothing to wait for
        char* program = argv[2];
        button.emplace("1", &window);
        button->setGeometry(0, 0, 185, 36);
        QObject::connect(&*button, &QPushButton::clicked, [program] {
            char* const childArgv[] = {program, nullptr};
            pid_t child = 0;
            posix_spawn(&child, program, nullptr, nullptr, childArgv, environ);
        });
    }
    window.show();
    window.main = atMain;
    window.application = atApplication;
    window.shown = sinceExec();
    return app.exec();
}
