// Handle numbers of the emulated services' tables: 16 bits, never 0, handed out in turn so that a
// handle just freed is not at once given to something else.
#pragma once

#include "win16.h"

#include <optional>

namespace win16 {

// The first number from `next` on that `taken` does not hold; `next` moves past it. Nothing when
// every number is taken.
template <class Table> std::optional<WORD> NextFreeHandle(WORD& next, const Table& taken) {
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        const WORD candidate = next;
        next = static_cast<WORD>(next == 0xFFFF ? 1 : next + 1);
        if (!taken.contains(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace win16
