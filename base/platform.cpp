// base/platform.cpp: what every system shares: the way out and the line reader over the
// system's own read
#include "base/platform.h"
#include <cstdlib>
#include <cstring>
#include "base/rawinput.h"

bool inputIsConsole;

// Standard input is read through this buffer with the system's own read, not through stdio,
// so that the pending test can see what has already been read but not yet served.
static char inputBuffer[1 << 16];
static int  bufferStart, bufferEnd;

static bool refillInput();

#if !defined(VESK_FUZZ)
void endProgram(int status) { exit(status); }
#endif

void forgetBufferedInput() { bufferStart = bufferEnd = 0; }
bool inputBuffered() { return bufferStart < bufferEnd; }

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
    int got = readStandardInput(inputBuffer, int(sizeof inputBuffer));
    if (got <= 0) return false;
    bufferStart = 0;
    bufferEnd = got;
    return true;
}
