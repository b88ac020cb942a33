// What the image decoder and its caller say to each other over their socket (a sequenced-packet
// pair, so each message arrives whole): a job is one message carrying two memory files, the
// encoded bytes and a file for the pixels; the answer is one message naming what became of it.
#pragma once

#include "shell/ico_format.h"

#include <array>
#include <cstdint>

namespace win16 {

// The decoder's whole environment, "WIN16_IMAGE_DECODER=1", with which the program's own file
// starts as the decoder. An argument would let any command line reach the mode; this whole
// environment with a socket as descriptor 0 comes only from the caller's start. Defined beside the decoder's
// entry, so that every program that starts a decoder carries the entry too.
const char* DecoderEnvironment();
// The descriptor of the decoder's socket.
inline constexpr int decoderSocket = 0;

enum class JobKind : std::uint32_t {
    Raster = 1,  // PNG, JPEG, GIF, BMP, XPM, ...: fitted to the size asked
    Drawing = 2, // SVG or SVGZ: rendered into the size asked
    // Kinds from here on are the tests' own (decoder_probe.h), compiled into their programs only.
    Probe = 100,
};

struct JobMessage {
    std::array<char, 4> magic{'Z', 'J', 'O', 'B'};
    JobKind kind = JobKind::Raster;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t size = 0; // bytes in the first memory file
};

enum class AnswerStatus : std::uint32_t { Decoded = 0, NotDecoded = 1 };

struct AnswerMessage {
    std::array<char, 4> magic{'Z', 'A', 'N', 'S'};
    AnswerStatus status = AnswerStatus::NotDecoded;
    std::int32_t width = 0; // the pixels in the second memory file: width * height values 0xAARRGGBB
    std::int32_t height = 0;
};

// The largest job a decoder takes: the largest image file an icon is read from.
inline constexpr std::uint64_t maxJobSize = 16 << 20;

} // namespace win16
