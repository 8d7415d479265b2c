#pragma once

namespace tamro {

// The process's heap policy, set once at start before other work. A 10k-entry
// queue is several megabytes; with glibc's defaults every edit that rebuilds it
// gets its buffer fresh from the kernel (mmap, then a page fault per page) and
// hands it back on free. Buffers up to 32 MB stay in the heap, and up to 64 MB
// of free heap top is kept for reuse. Returns false where a setting was refused
// (other C libraries, sanitizer allocators).
bool applyAllocatorPolicy();

} // namespace tamro
