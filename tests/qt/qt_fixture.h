// The program started on the Qt backend, offscreen, with its real settings file beside the test
// program (removed before and after each test, so the defaults apply unless a test stores one).
#pragma once

#include "ZARVOWIN.h"
#include "Zarvomain.h"
#include "about.h"
#include "app_state.h"
#include "forms.h"
#include "qt_backend.h"
#include "settings_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QToolTip>
#include <QWidget>

#include <chrono>
#include <memory>
#include <ostream>

// Failures show Qt texts as the texts they are, not as their UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qt_testing {

// Runs the event loop until `ready` holds or `timeout` passes; true when it held.
template <class Predicate>
bool ProcessEventsUntil(Predicate ready, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void ProcessEventsFor(std::chrono::milliseconds time) {
    ProcessEventsUntil([] { return false; }, time);
}

class QtProgramTest : public testing_support::SettingsFileTest {
protected:
    QtProgramTest() {
        auto backend = std::make_unique<vcl::qt::QtBackend>(argc_, argv_);
        desktop = backend.get();
        application = std::make_unique<vcl::TApplication>(std::move(backend));
    }
    ~QtProgramTest() override {
        QToolTip::hideText();
        application.reset();
    }

    // The program's start-up, then the bar shown as the loop shows it; its first activation runs
    // the set-up, and the window system follows the bar to its place.
    void Start() {
        zarvo::StartUp();
        vcl::Application->MainForm()->Show();
        ASSERT_TRUE(ProcessEventsUntil([this] { return bar().SettingsLoaded; }));
        Settle();
    }

    // Lets the window system follow the last placement (and the backend stop treating moves as its
    // own), so that a move after this is the user's.
    static void Settle() { ProcessEventsFor(std::chrono::milliseconds(400)); }

    TForm1& bar() { return *zarvo::State().Form1; }
    TAboutBox& aboutBox() { return *zarvo::State().AboutBox; }
    QWidget* widget(const vcl::TControl& control) const { return desktop->WidgetFor(control); }

    vcl::qt::QtBackend* desktop = nullptr;
    std::unique_ptr<vcl::TApplication> application;

private:
    int argc_ = 1;
    char name_[9] = "qt_tests";
    char* argv_[2] = {name_, nullptr};
};

} // namespace qt_testing
