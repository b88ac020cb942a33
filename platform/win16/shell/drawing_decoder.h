// SVG drawings decoded where they cannot hurt the caller: in a child process of the program's own
// file (started without copying the caller, in a mode that only decodes) that limits itself before
// it reads a byte of the drawing: 256 MB of address space, 1 s of processor time, no core file, a
// working folder that is gone, nothing of the caller's open but its input and its output, a lower
// priority. The caller kills it after 950 ms, so that a decode ends within a second in all. A crash, a
// limit or the time running out is no image.
#pragma once

#include "shell/icons.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace win16 {

// What a decode came to, for the line that names the file when it failed.
struct DrawingOutcome {
    std::optional<IconImage> image;
    std::string failure; // empty when decoded; else why not ("killed by signal 9", ...)
};

// The drawing (SVG or SVGZ) rendered into width x height by a decoder child, waited for here; the
// wait ends within about a second whatever the drawing holds.
DrawingOutcome DecodeDrawing(std::span<const std::uint8_t> bytes, int width, int height);

// The same, not waited for: `done` is called once the child has ended (from ReapEndedChildren on
// the event loop that watches children, child_reaper.h), or at once when it cannot be started.
void StartDrawingDecode(std::span<const std::uint8_t> bytes, int width, int height,
                        std::function<void(DrawingOutcome)> done);

} // namespace win16
