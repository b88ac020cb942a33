// The drops of the drop benchmark, one after another on the program's own loop: waits for the bar's
// first activation, drops, waits for the dialog's window to be mapped, hides the dialog, rests, and
// drops again; ends the loop when done.
#pragma once

#include "map_watcher.h"

#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace vcl::qt {
class QtBackend;
}

class DropSequence {
public:
    DropSequence(vcl::qt::QtBackend& desktop, MapWatcher& watcher, std::string file, int drops);

    void Begin();
    // Prints the figures; false when the sequence did not get through.
    bool Report() const;

private:
    using Clock = MapWatcher::Clock;
    enum class Phase {
        WaitingForBar,
        WaitingForFirstShowing,
        WaitingForMap,
        WaitingForHidden,
        Resting,
        Done
    };

    void step();
    void drop();
    void hideDialog();
    void enter(Phase phase);
    bool dialogViewable();
    double sinceDrop(Clock::time_point then) const;

    vcl::qt::QtBackend& desktop_;
    MapWatcher& watcher_;
    std::string file_;
    int drops_;
    QTimer timer_;
    Phase phase_ = Phase::WaitingForBar;
    Clock::time_point phaseStart_ = Clock::now();
    Clock::time_point posted_;
    std::uint32_t dialogWindow_ = 0;
    std::optional<double> first_;
    std::vector<double> mapped_, visible_;
    std::string failure_;
};
