// base/cpu.cpp: processor queries that do not depend on the operating system
#include "base/platform.h"
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#if defined(__i386__) && !defined(__SSE__)
bool usePrefetch;
#endif

// The prefetch instructions came with the first streaming extensions, which leaf 1 reports.
bool cpuHasPrefetch() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (edx >> 25) & 1;
#else
    return false;
#endif
}
