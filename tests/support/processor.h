// tests/support/processor.h: the compiler's own view of the processor's population count and
// prefetch, to check the engine's queries against and to skip what the processor cannot run
#pragma once

namespace support {

inline bool processorHasPopcount() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
#elif defined(__aarch64__)
    return true;   // part of the base instruction set (the vector count)
#else
    return false;
#endif
}

inline bool processorHasPrefetch() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse");
#elif defined(__aarch64__)
    return true;   // the prefetch hint is part of the base instruction set
#else
    return false;
#endif
}

}  // namespace support
