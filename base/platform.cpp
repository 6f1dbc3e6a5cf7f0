// base/platform.cpp: input, clock and processor queries on a POSIX system
#include "base/platform.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

bool inputIsConsole;

// Standard input is read through this buffer with read(2), not through stdio, so that the
// pending test can see what has already been read from the descriptor but not yet served.
static char inputBuffer[1 << 16];
static int  bufferStart, bufferEnd;

static bool refillInput();

bool cpuHasPopcount() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx >> 23) & 1;
#else
    return false;
#endif
}

uint32_t tickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

uint64_t microTicks() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
}

#if !defined(VESK_FUZZ)
void endProgram(int status) { exit(status); }
#endif

// A terminal gets its typed-ahead input discarded, as a fresh console session would; a pipe
// or a file is left alone.
void prepareInput() {
    bufferStart = bufferEnd = 0;
    inputIsConsole = isatty(0);
    if (inputIsConsole) tcflush(0, TCIFLUSH);
}

// poll(2) answers the question for every kind of descriptor: a pipe is readable when bytes
// wait or its writer has closed it (POLLHUP), a regular file is always readable, and a
// terminal in line mode only once a whole line has been typed. A failing query counts as
// pending too: the read that follows meets the error and ends the engine cleanly.
bool inputPending() {
    if (bufferStart < bufferEnd) return true;
    pollfd request = {0, POLLIN, 0};
    int ready = poll(&request, 1, 0);
    if (ready < 0) return errno != EINTR;
    return ready > 0;
}

int readLine(char* line, int size) {
    int  length = 0;
    bool cut = false;
    bool any = false;   // some byte of this line was read
    for (;;) {
        // The end of input also ends a last line that has no line feed.
        if (bufferStart == bufferEnd && !refillInput()) {
            if (!any) return -1;
            break;
        }
        any = true;
        char* start = inputBuffer + bufferStart;
        int available = bufferEnd - bufferStart;
        char* feed = static_cast<char*>(memchr(start, '\n', available));
        int chunk = feed ? int(feed - start) : available;
        int room = size - 1 - length;
        int copied = chunk < room ? chunk : room;
        memcpy(line + length, start, copied);
        length += copied;
        cut |= copied < chunk;
        bufferStart += chunk;
        if (feed) {
            bufferStart++;
            break;
        }
    }
    if (!cut && length > 0 && line[length - 1] == '\r') length--;
    line[length] = 0;
    return length;
}

// End of input and a read error look the same to the caller: nothing more can be read.
static bool refillInput() {
    for (;;) {
        ssize_t got = read(0, inputBuffer, sizeof inputBuffer);
        if (got > 0) {
            bufferStart = 0;
            bufferEnd = int(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
}
