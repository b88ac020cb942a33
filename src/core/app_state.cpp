/*
 * Holds the program's one shared state, constructed at first use.
 */
#include "app_state.h"

namespace zarvo {

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

} // namespace zarvo
