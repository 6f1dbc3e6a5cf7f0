// base/platform_posix.cpp: input, clock and output on a POSIX system
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include "base/platform.h"
#include "base/rawinput.h"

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

// A GUI that closes our output must not kill us with a signal: writes then fail quietly
// and the engine ends at the end of its input.
void prepareOutput() { signal(SIGPIPE, SIG_IGN); }

// A terminal gets its typed-ahead input discarded, as a fresh console session would; a pipe
// or a file is left alone.
void prepareInput() {
    forgetBufferedInput();
    inputIsConsole = isatty(0);
    if (inputIsConsole) tcflush(0, TCIFLUSH);
}

// poll(2) answers the question for every kind of descriptor: a pipe is readable when bytes
// wait or its writer has closed it (POLLHUP), a regular file is always readable, and a
// terminal in line mode only once a whole line has been typed. A failing query counts as
// pending too: the read that follows meets the error and ends the engine cleanly.
bool inputPending() {
    if (inputBuffered()) return true;
    pollfd request = {0, POLLIN, 0};
    int ready = poll(&request, 1, 0);
    if (ready < 0) return errno != EINTR;
    return ready > 0;
}

int readStandardInput(char* buffer, int size) {
    for (;;) {
        ssize_t got = read(0, buffer, size_t(size));
        if (got >= 0) return int(got);
        if (errno != EINTR) return 0;
    }
}
