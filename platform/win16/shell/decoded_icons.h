// The icons that encoded images give ExtractIcon (image files, drawings, the PNG images inside an
// icon), decoded by the image decoder (image_decoder.h) and kept by where they come from: the
// file's identity (device, inode, size, times), the place of the image in it and the size asked
// for. So each version of a file is decoded once, and one that cannot be decoded is not tried again
// until it changes. Where an event loop watches children the decode is not waited for: the caller
// is told by SetIconArrivalMessage's message when it has arrived.
#pragma once

#include "shell/decoder_protocol.h"
#include "shell/icons.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace win16 {

// None: nothing to show, and no decode failed (a group of damaged bitmaps, no icon asked for).
enum class IconDecoding { None, Decoded, Pending, Failed };

struct DecodedIcon {
    IconDecoding state = IconDecoding::None;
    std::optional<IconImage> image; // width x height, when decoded
};

// Where encoded bytes lie: in the file `name` (for the line that names it) as it was when read,
// at `offset`.
struct ImageOrigin {
    const std::string& name;
    const struct stat& identity;
    std::uint64_t offset = 0;
};

// The image of `bytes`, decoded as `kind` into width x height; a failure writes one line to
// standard error naming the file (and the image's place in it) and why, once per version.
DecodedIcon DecodedImage(JobKind kind, const ImageOrigin& origin, ByteSpan bytes, int width, int height);

// What is kept of the image of `length` bytes at `origin`, without its bytes: so that a file whose
// version has its verdict is not read again.
std::optional<DecodedIcon> KeptImage(const ImageOrigin& origin, std::uint64_t length, int width, int height);

// Posts the message of SetIconArrivalMessage, for an icon that has arrived some other way (the
// applications folders read on a thread of their own). Any thread may call it.
void PostIconArrival();

} // namespace win16
