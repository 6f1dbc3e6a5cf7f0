// uci/platform.h: the small operating-system layer: input test, tick counter, processor
// features and the prefetch hint
#pragma once
#include <cstdint>

bool     cpuHasPopcount();   // processor feature flag (CPUID leaf 1, ECX bit 23)
uint32_t tickCount();        // monotonic milliseconds, wrapping at 2^32
void     prepareInput();     // tell a console from a pipe or file, set up the non-blocking test
bool     inputPending();     // input waiting (also true when the pipe is closed: reading will say so)

inline void prefetch(const void* address) { __builtin_prefetch(address, 0, 0); }
