// tests/windows/fake/windows.h: a scripted stand-in for the few Windows calls the input
// layer makes, so that the layer's decisions can be tested on any system, a true console
// among them. The test defines `fakeWindows` and sets up its answers.
#pragma once
#include <cstdint>
#include <string>

typedef void*         HANDLE;
typedef unsigned long DWORD;
typedef int           BOOL;
typedef union {
    long long QuadPart;
} LARGE_INTEGER;
#define STD_INPUT_HANDLE (DWORD(-10))

struct FakeWindows {
    bool        console = false;         // GetConsoleMode succeeds
    DWORD       consoleMode = 0;         // the mode it reports
    DWORD       modeSet = 0;             // the last mode given to SetConsoleMode
    int         modeSets = 0, flushes = 0;
    bool        queryFails = false;      // GetNumberOfConsoleInputEvents or PeekNamedPipe fails
    DWORD       waiting = 0;             // events at the console, or bytes in the pipe
    std::string input;                   // what ReadFile serves, in chunks of at most the size asked
    DWORD       lastReadSize = 0;        // the size the last ReadFile asked for
    uint32_t    ticks = 0;
};
extern FakeWindows fakeWindows;

inline HANDLE GetStdHandle(DWORD) { return &fakeWindows; }
inline BOOL GetConsoleMode(HANDLE, DWORD* mode) {
    if (fakeWindows.console) *mode = fakeWindows.consoleMode;
    return fakeWindows.console;
}
inline BOOL SetConsoleMode(HANDLE, DWORD mode) {
    fakeWindows.modeSet = mode;
    fakeWindows.modeSets++;
    return 1;
}
inline BOOL FlushConsoleInputBuffer(HANDLE) {
    fakeWindows.flushes++;
    return 1;
}
inline BOOL GetNumberOfConsoleInputEvents(HANDLE, DWORD* events) {
    *events = fakeWindows.waiting;
    return !fakeWindows.queryFails;
}
inline BOOL PeekNamedPipe(HANDLE, void*, DWORD, DWORD*, DWORD* bytes, DWORD*) {
    *bytes = fakeWindows.waiting;
    return !fakeWindows.queryFails;
}
// With nothing left to serve the pipe counts as closed: the call fails, as on a broken pipe.
inline BOOL ReadFile(HANDLE, void* buffer, DWORD size, DWORD* got, void*) {
    fakeWindows.lastReadSize = size;
    *got = DWORD(fakeWindows.input.copy(static_cast<char*>(buffer), size));
    fakeWindows.input.erase(0, *got);
    return *got > 0;
}
inline DWORD GetTickCount() { return fakeWindows.ticks; }
inline BOOL  QueryPerformanceFrequency(LARGE_INTEGER* f) {
    f->QuadPart = 1000;
    return 1;
}
inline BOOL QueryPerformanceCounter(LARGE_INTEGER* c) {
    c->QuadPart = fakeWindows.ticks;
    return 1;
}
