// base/platform_wasm.cpp: input, clock and output in a WebAssembly host (a worker of a page
// or of Node)
//
// The host owns standard input and hands the engine its bytes through two imports: a read
// that waits for them and a test that never waits. It may keep them in a shared ring,
// where the read blocks the worker until the writer wakes it, or in a queue filled by
// messages, where the read and the test suspend the engine to let the host's event loop
// deliver them. Either way the engine sees what a pipe from a GUI gives on a POSIX system.
//
// The threaded build (emscripten's pthreads) runs its helpers in workers of their own over
// the one shared memory; it takes its input by the ring alone, so nothing there suspends.
#include "base/platform.h"
#include "base/rawinput.h"

extern "C" {
// Monotonic milliseconds, with a fraction.
double veskHostMilliseconds();
// 1 when a read would not wait: bytes are waiting, the input has ended, or it failed.
int veskHostInputPending();
// The bytes read into the buffer, waiting for at least one; 0 at the end of input.
int veskHostReadInput(char* buffer, int size);
// The processors the host reports (navigator.hardwareConcurrency, os.availableParallelism),
// at most 256; the threaded build has made a worker for a helper on each but one.
int veskHostProcessors();
}

int threadLimit(int most) {
#if defined(__EMSCRIPTEN_PTHREADS__)
    const int offered = veskHostProcessors();
    return offered < 1 ? 1 : offered < most ? offered : most;
#else
    (void)most;
    return 1;
#endif
}

uint32_t tickCount() { return uint32_t(uint64_t(veskHostMilliseconds())); }

uint64_t microTicks() { return uint64_t(veskHostMilliseconds() * 1000); }

// The host's output is a line callback; it never ends the engine.
void prepareOutput() {}

// A host is never a terminal: whatever it delivers was meant for the engine.
void prepareInput() {
    forgetBufferedInput();
    inputIsConsole = false;
}

bool inputPending() { return inputBuffered() || veskHostInputPending() != 0; }

int readStandardInput(char* buffer, int size) {
    int got = veskHostReadInput(buffer, size);
    return got > 0 ? got : 0;
}
