// A bare Qt window of the bar's size: the floor against which the bar's start-up time and memory
// are measured. It prints nothing and waits to be closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.setFixedSize(185, 36);
    window.move(0, 0);
    window.show();
    return app.exec();
}
