#include "freed_memory.h"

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

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // The heap is the process's own, and so is what was last given back of it.
    static TrimPolicy policy;
    if (!policy.ShouldTrim(mallinfo2().fordblks)) return;
    malloc_trim(0);
    policy.Trimmed(mallinfo2().fordblks);
#endif
}

} // namespace vcl::qt
