// A bare Qt window of the bar's size: the floor against which the bar's start-up time and memory
// are measured. It prints nothing and waits to be closed.
//   bare_qt_window [--button PROGRAM]
// With --button the window is one push button that starts PROGRAM with posix_spawn, the least a
// Qt program can do for a click, to set the bar's click-to-child time beside it.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <csignal>
#include <cstring>
#include <optional>
#include <spawn.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.setFixedSize(185, 36);
    window.move(0, 0);
    std::optional<QPushButton> button;
    if (argc == 3 && std::strcmp(argv[1], "--button") == 0) {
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
    return app.exec();
}
