// base/platform.h: the small operating-system layer: line input with a non-blocking
// pending test, the tick counter, processor features and the prefetch hint
#pragma once
#include <cstdint>

extern bool inputIsConsole;   // standard input is an interactive terminal or console

bool     cpuHasPopcount();   // processor feature flag (CPUID leaf 1, ECX bit 23)
bool     cpuHasPrefetch();   // the non-temporal prefetch instruction exists (CPUID leaf 1, EDX bit 25)
uint32_t tickCount();        // monotonic milliseconds, wrapping at 2^32
uint64_t microTicks();       // the same clock in microseconds, for limits finer than a tick
void     prepareInput();     // tell a terminal from a pipe or file; forget anything buffered
void     prepareOutput();    // a reader that goes away makes writes fail, never ends the process
bool     inputPending();     // a read would not block: bytes buffered or waiting, end of input, or an error
int      readLine(char* line, int size);   // next line without its line feed (and a CR before it),
                                           // cut to size - 1 bytes; -1 at end of input (a last
                                           // line without a line feed is still returned first)
[[noreturn]] void endProgram(int status);  // the one way out of the engine: ends the process; the
                                           // fuzz build supplies its own, which returns to its harness

// The most search threads the host lets the engine run, given the most the engine allows: a
// native system shares its processors out as the user asks, so all of them; a WebAssembly host
// the processors it reports, or 1 where it has no shared memory for a second thread.
#if defined(__EMSCRIPTEN__)
int threadLimit(int most);
#else
constexpr int threadLimit(int most) { return most; }
#endif

// A hint that the cache line at the address will be read soon; it changes nothing but speed.
// A build for plain i686 may not assume the instruction (the compiler would drop the hint),
// so there it is issued by hand once start-up has set usePrefetch from cpuHasPrefetch; the
// other builds always have it and never read the flag.
extern bool usePrefetch;
#if defined(__i386__) && !defined(__SSE__)
inline void prefetch(const void* address) {
    if (usePrefetch) asm volatile("prefetchnta %0" : : "m"(*static_cast<const char*>(address)));
}
#else
inline void prefetch(const void* address) { __builtin_prefetch(address, 0, 0); }
#endif
