#include "freed_memory.h"

#include <QPixmapCache>

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vcl::qt {

bool TrimPolicy::ShouldTrim(std::size_t freeBytes) {
    baseline_ = std::min(baseline_, freeBytes);
    return freeBytes - baseline_ >= worthReturning;
}

void TrimPolicy::Trimmed(std::size_t freeBytes) {
    baseline_ = freeBytes;
}

#if defined(__GLIBC__)
namespace {

// The heap is the process's own, and so is what was last given back of it.
TrimPolicy& policy() {
    static TrimPolicy policy;
    return policy;
}

void trim() {
    malloc_trim(0);
    policy().Trimmed(mallinfo2().fordblks);
}

} // namespace
#endif

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    if (policy().ShouldTrim(mallinfo2().fordblks)) trim();
#endif
}

void ReturnStartUpMemory(StartUpEnd reached) {
    static bool framed = false, activated = false, done = false;
    (reached == StartUpEnd::FirstFrame ? framed : activated) = true;
    if (done || !framed || !activated) return;
    done = true;
    QPixmapCache::clear();
#if defined(__GLIBC__)
    trim();
#endif
}

void ShareOneHeapAmongThreads() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace vcl::qt
