// base/cpu.cpp: processor queries that do not depend on the operating system
#include "base/platform.h"
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

bool usePrefetch;

#if defined(__i386__) || defined(__x86_64__)
// One bit of CPUID leaf 1: the feature word in ECX or in EDX. A processor without the leaf
// has none of the features asked about here.
static bool leafOneBit(bool inEcx, int bit) {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return ((inEcx ? ecx : edx) >> bit) & 1;
}
#endif

bool cpuHasPopcount() {
#if defined(__i386__) || defined(__x86_64__)
    return leafOneBit(true, 23);
#elif defined(__aarch64__)
    return true;   // the vector population count is part of the base instruction set
#elif defined(__wasm__)
    return true;   // WebAssembly has the population count in its core instructions
#else
    return false;
#endif
}

// The prefetch instructions came with the first streaming extensions; aarch64 has its
// prefetch hint in the base instruction set.
bool cpuHasPrefetch() {
#if defined(__i386__) || defined(__x86_64__)
    return leafOneBit(false, 25);
#elif defined(__aarch64__)
    return true;
#else
    return false;
#endif
}
