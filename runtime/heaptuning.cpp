#include "heaptuning.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

void keepFreedHeap()
{
#if defined(__GLIBC__)
    // Up to 128 MB of free memory stays at the top of the heap; a larger surplus is still returned.
    // Blocks up to 32 MB (a table file read whole, the copy it is parsed in, the file written back) come
    // from the heap too, instead of each being mapped fresh and faulted in again page by page: on a
    // virtual machine a fault costs microseconds, and an open touches each such block several times.
    // 32 MB is the most the C library takes for this setting.
    constexpr int kKeptBytes = 128 * 1024 * 1024;
    constexpr int kMappedFrom = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

} // namespace orv
