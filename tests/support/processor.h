// tests/support/processor.h: the compiler's own view of the processor's population count,
// to check the engine's query against and to skip what the processor cannot run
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

}  // namespace support
