#include "platform/allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace rz {

namespace {
// Blocks up to this size come from the heap rather than from their own mapping (the C library's
// own ceiling for the threshold it would otherwise move by itself).
constexpr int kMapThresholdBytes = 32 * 1024 * 1024;
// Free memory at the top of the heap is given back only beyond this.
constexpr int kTrimThresholdBytes = 64 * 1024 * 1024;
} // namespace

void SettleAllocator()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}

} // namespace rz
