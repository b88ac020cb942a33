// SVG drawings decoded where they cannot hurt the caller: in a child process of the program's own
// file (started without copying the caller, in a mode that only decodes) that limits itself before
// it reads a byte of the drawing: 256 MB of address space, 1 s of processor time, no core file, a
// working folder that is gone, nothing of the caller's open but its input and its output, a lower
// priority. The caller kills it after 950 ms, so that a decode ends within a second in all. A crash, a
// limit or the time running out is no image.
#pragma once

#include "shell/icons.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace win16 {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARVO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARVO_ADDRESS_SANITIZER 1
#endif

// How much slower a build runs than the one the limits are for: a sanitizer's build without
// optimisation takes about five times as long, and its decoder gets that much more time, so that
// the drawings within the limits of size still decode there.
#ifdef ZARVO_ADDRESS_SANITIZER
inline constexpr int buildSlowness = 5;
#else
inline constexpr int buildSlowness = 1;
#endif

// The wall time a decoder child has before it is killed: of the second that a decode may take in
// all, the last 50 ms are kept for killing and reaping it.
inline constexpr std::chrono::milliseconds drawingDecodeTime{950 * buildSlowness};

// What a decode came to, for the line that names the file when it failed.
struct DrawingOutcome {
    std::optional<IconImage> image;
    std::string failure; // empty when decoded; else why not ("killed by signal 9", ...)
    // The time ran out before the decoder had used its processor time: the machine was too busy
    // to tell, which says nothing of the drawing.
    bool busy = false;
};

// The drawing (SVG or SVGZ) rendered into width x height by a decoder child, waited for here; the
// wait ends within about a second whatever the drawing holds.
DrawingOutcome DecodeDrawing(std::span<const std::uint8_t> bytes, int width, int height);

// The same, not waited for: `done` is called once the child has ended (from ReapEndedChildren on
// the event loop that watches children, child_reaper.h), or at once when it cannot be started.
void StartDrawingDecode(std::span<const std::uint8_t> bytes, int width, int height,
                        std::function<void(DrawingOutcome)> done);

} // namespace win16
