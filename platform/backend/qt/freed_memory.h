// Heap pages that the program freed but the allocator still holds.
#pragma once

#include <cstddef>

namespace vcl::qt {

// Hands the free pages of the heap back to the system when it holds enough of them to matter. A dialog's
// first showing allocates and frees much more than it keeps (fonts, layouts, styles), and the allocator would
// hold the freed part for good, as the heap's top stays in use. Only memory freed since the last time is
// worth the walk: the allocator goes on counting the pages it gave back as free.
void ReturnFreedMemory();
// Hands back what the start-up freed, once in the program's run, however little: the start-up
// (libraries, fonts, the first window, its first frame and its first activation, in either order)
// frees more than the heap keeps using, and the program then rests for hours. The style's cache of
// drawn button faces goes too: a face of each state that the first frames showed, which the bar at
// rest does not draw again. Called at each of the two ends; the second hands back.
enum class StartUpEnd { FirstFrame, FirstActivation };
void ReturnStartUpMemory(StartUpEnd reached);
// Every thread of the program allocates from the one heap. The allocator would give each thread that
// allocates a heap of its own for speed under contention, and each keeps its dirty pages for the run;
// here the GUI thread does the work and the others mostly wait (the settings watch, the writer, the
// signals), so they never contend enough to pay for that. Before any thread other than the first.
void ShareOneHeapAmongThreads();

// When a trim is worth it, from what the allocator counts as free (pages given back included).
class TrimPolicy {
public:
    // Whether to trim now, with `freeBytes` counted free: only when that grew by enough since the last
    // trim, or since the lowest count seen after it (the pages in use again then may be freed again).
    bool ShouldTrim(std::size_t freeBytes);
    // The count right after a trim.
    void Trimmed(std::size_t freeBytes);

    // Below this the walk over the heap costs more than the pages are worth.
    static constexpr std::size_t worthReturning = 256 * 1024;

private:
    std::size_t baseline_ = 0;
};

} // namespace vcl::qt
