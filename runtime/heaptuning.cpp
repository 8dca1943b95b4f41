#include "heaptuning.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

void keepFreedHeap()
{
#if defined(__GLIBC__)
    // Up to 64 MB of free memory stays at the top of the heap; a larger surplus is still returned.
    // Blocks below 16 MB (a table file read whole, say) come from the heap too, instead of each being
    // mapped fresh and unmapped again.
    constexpr int kKeptBytes = 64 * 1024 * 1024;
    constexpr int kMappedFrom = 16 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

} // namespace orv
