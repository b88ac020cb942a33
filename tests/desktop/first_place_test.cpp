// The real bar comes up where it belongs: its window is mapped at the corner or at its stored place
// from its first frame on, and its first activation leaves it there, so it never visibly hops.
#include "desktop_fixture.h"
#include "place_log.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

// A stored place (null: no settings file) and where the bar's client area belongs (device pixels).
struct FirstPlaceCase {
    const char* stored;
    Place place;
};

using FirstPlace = DesktopTest;

TEST_F(FirstPlace, TheBarIsMappedAtTheCornerOrItsStoredPlaceAndStaysThere) {
    const FirstPlaceCase cases[] = {
        {nullptr, {0, 0}},
        {"[CONFIG]\nLEFT=200\nTOP=100\n", {203, 126}},
        {"[CONFIG]\nLEFT=1100\nTOP=100\n", {0, 0}}, // on no screen: the corner
        {"[CONFIG]\nLEFT=-3\nTOP=-26\n", {0, 0}},
    };
    for (const FirstPlaceCase& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "no settings file" : c.stored);
        if (c.stored != nullptr) testing_support::WriteBytes(bar_->SettingsFile(), c.stored);
        if (!barWindow_.empty()) {
            ASSERT_NO_FATAL_FAILURE(StopBar());
        }
        const PlaceLog log(session_->Display(), "Zarvo for Win");
        ASSERT_NO_FATAL_FAILURE(StartBarAt(c.place.x, c.place.y));
        // Past the first activation and the bar's own while after a placement (300 ms, twice).
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_EQ(log.Places(), std::vector<Place>{c.place}) << log.Report();
        ASSERT_TRUE(bar_->Running());
    }
}

} // namespace
} // namespace desktop_testing
