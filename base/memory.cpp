// base/memory.cpp: table blocks in large pages where the system has them
//
// A probe of the transposition table lands on a random cache line of a block of 4 MB to
// 1 GB; with 4 KB pages almost every probe also misses the translation buffer and walks
// the page table. Transparent large pages cover the same block with 2 MB pages, but the
// kernel can only use them for 2 MB-aligned ranges that it was told about before they were
// first touched, so the block is mapped with its own alignment slack.
#include "base/memory.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__linux__)

// Anonymous mappings come zeroed, so nothing is written before the advice.
void* allocateTableBlock(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - LargePageSize) return nullptr;
    size_t span = bytes + LargePageSize;
    void*  raw  = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        // A crowded (32-bit) address space may not have the slack; page alignment still
        // keeps every cluster on one cache line.
        raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        adviseLargePages(raw, bytes);
        return raw;
    }
    uintptr_t start   = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + LargePageSize - 1) & ~uintptr_t(LargePageSize - 1);
    size_t    head    = aligned - start;
    size_t    tail    = span - head - bytes;
    if (head) munmap(raw, head);
    if (tail) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
    adviseLargePages(block, bytes);
    return block;
}

void releaseTableBlock(void* block, size_t bytes) {
    if (block) munmap(block, bytes);
}

void adviseLargePages(void* table, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    // Only whole large pages inside the range can be given; the kernel wants page bounds.
    uintptr_t first = (reinterpret_cast<uintptr_t>(table) + LargePageSize - 1) & ~uintptr_t(LargePageSize - 1);
    uintptr_t end   = (reinterpret_cast<uintptr_t>(table) + bytes) & ~uintptr_t(LargePageSize - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)table;
    (void)bytes;
#endif
}

#else

// Elsewhere: plain zeroed memory, moved up to the next cache line, with the allocator's
// own pointer kept just below the block for the release.
void* allocateTableBlock(size_t bytes) {
    const size_t slack = 64 + sizeof(void*);
    if (bytes == 0 || bytes > SIZE_MAX - slack) return nullptr;
    void* raw = calloc(1, bytes + slack);
    if (!raw) return nullptr;
    uintptr_t block = (reinterpret_cast<uintptr_t>(raw) + slack) & ~uintptr_t(63);
    memcpy(reinterpret_cast<void*>(block - sizeof(void*)), &raw, sizeof raw);
    return reinterpret_cast<void*>(block);
}

void releaseTableBlock(void* block, size_t) {
    if (!block) return;
    void* raw;
    memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof raw);
    free(raw);
}

void adviseLargePages(void*, size_t) {}

#endif
