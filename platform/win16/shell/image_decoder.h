// The image decoder, from the caller's side: one process (decoder_process.cpp) that takes the
// jobs of a refresh one at a time, started when the first job comes and ended as soon as it has
// none, so no decoder runs while the program rests. It is started again after it has died. Each
// job has a second of the decoder's processor time, a verdict that a busy machine cannot fake; a
// decoder that stops answering altogether is killed, with its process group, after a long wait.
// Out of time, over its memory, crashed or stopped: no image for that job, and the reason.
#pragma once

#include "shell/decoder_protocol.h"
#include "shell/icons.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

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
// the images within the limits of size still decode there.
#ifdef ZARVO_ADDRESS_SANITIZER
inline constexpr int buildSlowness = 5;
#else
inline constexpr int buildSlowness = 1;
#endif

// The processor time of one job.
inline constexpr std::chrono::milliseconds decoderProcessorTime{1000 * buildSlowness};
// How long a caller without an event loop waits for a job: of the second it may wait in all, the
// rest is its own work. The job goes on when the wait ends; its answer is kept when it comes.
inline constexpr std::chrono::milliseconds decoderWaitTime{900 * buildSlowness};
// How long a job may go without an answer before its decoder is taken to have stopped (blocked,
// not working: working, it runs out of processor time long before).
inline constexpr std::chrono::milliseconds decoderStallTime{10'000 * buildSlowness};

struct DecodeOutcome {
    std::optional<IconImage> image;
    std::string failure; // empty when decoded; else why not ("took more than a second ...")
};

// Queues a job: `bytes` decoded as `kind` into width x height. `done` is called once, with the
// outcome, from the thread that handles the decoder's answers: ReapEndedChildren on the event loop
// that watches children (child_reaper.h), or AwaitDecodes.
void QueueDecode(JobKind kind, ByteSpan bytes, int width, int height,
                 std::function<void(DecodeOutcome)> done);

// For a caller without an event loop: handles the decoder's answers until `finished` says so or
// `until` has come.
void AwaitDecodes(const std::function<bool()>& finished, std::chrono::steady_clock::time_point until);

// Queues a job and waits up to `wait` for it: its outcome, or no image, "was still being decoded".
DecodeOutcome DecodeAndWait(JobKind kind, ByteSpan bytes, int width, int height,
                            std::chrono::milliseconds wait);

// The decoder process while one runs, else -1.
pid_t DecoderProcess();

} // namespace win16
