// A job kind that only a test program has: the test links a probe in, and the decoder runs it in
// place of a decode, confined as every decode is, to show what code inside the decoder can and
// cannot do. A program without a probe answers such a job with no image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace win16 {

// Runs the probe's `request` inside the decoder and fills `answer` (handed back as the pixels of
// an image answer.size() wide and 1 high).
using DecoderProbe = void (*)(std::span<const std::uint8_t> request, std::vector<std::uint32_t>& answer);

// Sets the probe. Call it from a static constructor of the test program (the decoder runs its
// jobs from the program's own start, before main).
void SetDecoderProbe(DecoderProbe probe);

} // namespace win16
