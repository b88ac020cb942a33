/*
 * Drives the drop benchmark as a state machine, ticked every millisecond by a timer on the
 * program's own event loop, so that the bar keeps working between two looks. step() acts on the
 * current phase, while drop(), hideDialog() and enter() move it on. The first showing is timed by
 * asking the server, the later ones by the watcher's time stamps, and both are counted from
 * posted_. A phase that outlasts the patience limit ends the run with a failure text, which
 * Report() prints in place of the figures.
 */
#include "drop_sequence.h"

#include "Exec.h"
#include "Zarvomain.h"
#include "app_state.h"
#include "forms.h"
#include "qt_backend.h"
#include "shell/drop.h"
#include "win16.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Long enough for the window manager to be done with the last hide before the next drop comes.
constexpr auto rest = std::chrono::milliseconds(50);
constexpr auto patience = std::chrono::seconds(10);

} // namespace

DropSequence::DropSequence(vcl::qt::QtBackend& desktop, MapWatcher& watcher, std::string file, int drops)
    : desktop_(desktop), watcher_(watcher), file_(std::move(file)), drops_(drops) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
}

void DropSequence::Begin() {
    enter(Phase::WaitingForBar);
    timer_.start();
}

// Restarts the phase's clock, so the patience limit and the waits in step() count from the last
// change of phase.
void DropSequence::enter(Phase phase) {
    phase_ = phase;
    phaseStart_ = Clock::now();
}

void DropSequence::step() {
    const auto waited = Clock::now() - phaseStart_;
    // Done is left out, so the failure is recorded once; the switch below then stops the timer in
    // the same tick.
    if (phase_ != Phase::Done && waited > patience) {
        failure_ = "no progress for 10 s in phase " + std::to_string(static_cast<int>(phase_));
        enter(Phase::Done);
    }
    switch (phase_) {
    case Phase::WaitingForBar:
        // The bar's first activation, and a moment for the window manager to place it.
        if (zarvo::State().Form1->SettingsLoaded && waited > std::chrono::milliseconds(300)) drop();
        break;
    case Phase::WaitingForFirstShowing:
        // The dialog's native window is made by its first showing: looked at until it is mapped.
        if (dialogViewable()) {
            first_ = sinceDrop(Clock::now());
            // The drop was read for real: the first link's title from the settings file is shown.
            if (zarvo::State().BtnBottomDlg->button1->Caption() != "Viewer") {
                failure_ = "the dialog does not show the dropped file's links";
                enter(Phase::Done);
                break;
            }
            // The window's id is known only after dialogViewable() has stored it, so watching
            // starts with the first showing.
            watcher_.Watch(dialogWindow_);
            hideDialog();
        }
        break;
    case Phase::WaitingForMap:
        // Both moments, the visibility being the later one.
        if (const auto mapped = watcher_.MappedAt(), visible = watcher_.VisibleAt(); mapped && visible) {
            // Both lists grow together: Report() checks visible_ alone before it prints the two.
            mapped_.push_back(sinceDrop(*mapped));
            visible_.push_back(sinceDrop(*visible));
            hideDialog();
        }
        break;
    case Phase::WaitingForHidden:
        if (!dialogViewable()) enter(Phase::Resting);
        break;
    case Phase::Resting:
        if (waited < rest) break;
        // The first showing is not in visible_, so 30 drops asked for means 31 posted.
        if (static_cast<int>(visible_.size()) < drops_)
            drop();
        else
            enter(Phase::Done);
        break;
    case Phase::Done:
        timer_.stop();
        vcl::Application->Terminate();
        break;
    }
}

void DropSequence::drop() {
    const win16::HDROP handle = win16::CreateDrop({file_}, win16::POINT{100, 18});
    watcher_.Arm();
    enter(first_ ? Phase::WaitingForMap : Phase::WaitingForFirstShowing);
    // Taken after the handle is made and the watcher armed, so that neither counts in the figure.
    posted_ = Clock::now();
    win16::PostMessage(zarvo::State().Form1->Handle(), win16::WM_DROPFILES,
                       static_cast<win16::WPARAM>(handle), 0);
}

void DropSequence::hideDialog() {
    zarvo::State().BtnBottomDlg->Button8->Click();
    enter(Phase::WaitingForHidden);
}

bool DropSequence::dialogViewable() {
    QWidget* widget = desktop_.WidgetFor(*zarvo::State().BtnBottomDlg);
    if (widget == nullptr) return false;
    dialogWindow_ = static_cast<std::uint32_t>(widget->window()->winId());
    return watcher_.Viewable(dialogWindow_);
}

double DropSequence::sinceDrop(Clock::time_point then) const {
    return std::chrono::duration<double, std::milli>(then - posted_).count();
}

namespace {

void printFigures(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // An even count averages the two middle times: for n = 4 those at 1 and 2. The list must not
    // be empty.
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%s median=%.2f min=%.2f max=%.2f n=%zu\n", name, median, times.front(), times.back(), n);
}

} // namespace

bool DropSequence::Report() const {
    if (!failure_.empty() || visible_.empty() || !first_) {
        std::fprintf(stderr, "drop_figures: %s\n", failure_.empty() ? "no drops measured" : failure_.c_str());
        return false;
    }
    printFigures("drop_to_dialog_ms", visible_);
    printFigures("drop_to_dialog_mapped_ms", mapped_);
    std::printf("first_drop_to_dialog_ms=%.2f\n", *first_);
    return true;
}
