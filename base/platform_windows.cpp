// base/platform_windows.cpp: input, clock and output on Windows
#include <windows.h>
#include "base/platform.h"
#include "base/rawinput.h"

// Console input modes the engine switches off: window-size and mouse events would
// otherwise be queued among the key events and count as waiting input.
constexpr DWORD DroppedConsoleEvents = 0x0008 | 0x0010;

// A console read with a large buffer can fail for lack of the console's own memory; a
// typed line is short anyway, and the reader asks again for the rest.
constexpr int ConsoleReadLimit = 4096;

static HANDLE inputHandle;

uint32_t tickCount() { return uint32_t(GetTickCount()); }

// The tick counter moves in steps of the system timer (often 15.6 ms); the performance
// counter is fine enough for a movetime deadline.
uint64_t microTicks() {
    static uint64_t frequency;
    if (!frequency) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        frequency = uint64_t(f.QuadPart);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t count = uint64_t(now.QuadPart);
    return count / frequency * 1000000 + count % frequency * 1000000 / frequency;
}

// A write to a pipe whose reader has gone fails with an error code; nothing is raised.
void prepareOutput() {}

// A console is recognised by its input mode, which a pipe or a file does not have. Events
// other than keys are switched off and whatever was typed ahead is discarded.
void prepareInput() {
    forgetBufferedInput();
    inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    inputIsConsole = GetConsoleMode(inputHandle, &mode) != 0;
    if (inputIsConsole) {
        SetConsoleMode(inputHandle, mode & ~DroppedConsoleEvents);
        FlushConsoleInputBuffer(inputHandle);
    }
}

// A console holds the key-up event of the last Enter after its line was read, so one event
// alone is no input. A pipe counts its bytes; a failed query (a closed pipe, or a file,
// which is no pipe) counts as pending, so that the read that follows sees the end.
bool inputPending() {
    if (inputBuffered()) return true;
    DWORD waiting = 0;
    if (inputIsConsole) return !GetNumberOfConsoleInputEvents(inputHandle, &waiting) || waiting > 1;
    return !PeekNamedPipe(inputHandle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

// A closed pipe fails with ERROR_BROKEN_PIPE, the end of a file reads 0 bytes: both end
// the input, as any other error does.
int readStandardInput(char* buffer, int size) {
    if (inputIsConsole && size > ConsoleReadLimit) size = ConsoleReadLimit;
    DWORD got = 0;
    if (!ReadFile(inputHandle, buffer, DWORD(size), &got, nullptr)) return 0;
    return int(got);
}
