// The icons that drawing files give ExtractIcon: decoded by the decoder child (drawing_decoder.h),
// kept by the file's identity and the size asked for, so that each drawing is decoded once while it
// stays as it is. Where an event loop watches children the decode is not waited for: the caller is
// told by SetIconArrivalMessage's message when it has arrived.
#pragma once

#include "shell/icons.h"

#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>

namespace win16 {

// The drawing's image, or nothing while it is being decoded or when it cannot be; a failure
// writes one line to standard error naming `path` and why, once, and sets the last error to
// ERROR_BAD_FORMAT (at every call).
std::optional<IconImage> DrawingIcon(const std::string& path, const struct stat& identity,
                                     std::span<const std::uint8_t> bytes, int width, int height);

// Posts the message of SetIconArrivalMessage, for an icon that has arrived some other way (the
// applications folders read on a thread of their own). Any thread may call it.
void PostIconArrival();

} // namespace win16
