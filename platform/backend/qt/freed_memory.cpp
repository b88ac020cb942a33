#include "freed_memory.h"

#include <cstddef>
#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vcl::qt {

namespace {

// Below this the walk over the heap costs more than the pages are worth.
constexpr std::size_t worthReturning = 256 * 1024;

} // namespace

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    if (mallinfo2().fordblks >= worthReturning) malloc_trim(0);
#endif
}

} // namespace vcl::qt
