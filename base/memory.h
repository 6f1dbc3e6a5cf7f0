// base/memory.h: the big blocks of the engine's tables, placed for few page-table misses
#pragma once
#include <cstddef>

constexpr size_t LargePageSize = size_t(2) << 20;   // the processors' large page, 2 MB

// A zero-filled block of the given size, aligned to at least 64 bytes and, where the
// system offers large pages, to LargePageSize with large pages asked for before anything
// is written to it. nullptr when the memory cannot be had. Freed by releaseTableBlock with
// the same size.
void* allocateTableBlock(size_t bytes);
void  releaseTableBlock(void* block, size_t bytes);

// Asks for large pages under a table that lives in the program's own zeroed storage; must
// come before the table is first written. Refusal is silent: only speed is at stake.
void  adviseLargePages(void* table, size_t bytes);
