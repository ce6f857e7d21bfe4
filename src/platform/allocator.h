#pragma once
// The memory allocator's settings of the program, made before anything else runs.

namespace rz {

// Fixes the C library's thresholds for returning memory to the system. Left to adjust themselves,
// they made a print run hand its page buffers back and fault them in again for every page: a
// batch of small documents spent half its time in the kernel.
void SettleAllocator();

} // namespace rz
