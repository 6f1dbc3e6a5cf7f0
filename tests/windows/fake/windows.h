// tests/windows/fake/windows.h: a scripted stand-in for the few Windows calls the input
// layer makes, so that the layer's decisions can be tested on any system, a true console
// among them. The test defines `fakeWindows` and sets up its answers.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef void* HANDLE;
typedef unsigned long DWORD;
typedef int BOOL;
typedef unsigned short WORD;
typedef wchar_t WCHAR;
typedef union {
    long long QuadPart;
} LARGE_INTEGER;
#define WINAPI
#define TRUE 1
#define FALSE 0
#define STD_INPUT_HANDLE (DWORD(-10))
#define ERROR_BROKEN_PIPE 109
#define ERROR_NOT_SUPPORTED 50
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define FILE_TYPE_PIPE 3
#define KEY_EVENT 0x0001
#define MOUSE_EVENT 0x0002
#define MENU_EVENT 0x0008
#define FOCUS_EVENT 0x0010
#define WAIT_OBJECT_0 0
#define WAIT_TIMEOUT 258
#define INFINITE 0xFFFFFFFF

struct KEY_EVENT_RECORD {
    BOOL bKeyDown;
    WORD wRepeatCount, wVirtualKeyCode, wVirtualScanCode;
    union {
        WCHAR UnicodeChar;
        char AsciiChar;
    } uChar;
    DWORD dwControlKeyState;
};
struct INPUT_RECORD {
    WORD EventType;
    union {
        KEY_EVENT_RECORD KeyEvent;
        DWORD other[4];   // the focus, menu, mouse and size records, never read
    } Event;
};

struct FakeWindows {
    bool        console = false;         // GetConsoleMode succeeds
    DWORD       consoleMode = 0;         // the mode it reports
    DWORD       modeSet = 0;             // the last mode given to SetConsoleMode
    int         modeSets = 0, flushes = 0;
    bool queryFails = false;                // the console's or the pipe's query fails
    DWORD queryError = ERROR_BROKEN_PIPE;   // GetLastError after a failed PeekNamedPipe
    DWORD fileType = FILE_TYPE_PIPE;        // what GetFileType says
    DWORD waiting = 0;                      // bytes in the pipe
    std::vector<INPUT_RECORD> events;       // the console's queue of input events
    std::string input;                   // what ReadFile serves, in chunks of at most the size asked
    bool readBlocks = false;             // with nothing left, ReadFile waits for input or `closed`
    bool closed = false;                 // the writer has gone: ReadFile fails once input is served
    DWORD       lastReadSize = 0;        // the size the last ReadFile asked for
    uint32_t    ticks = 0;
};
extern FakeWindows fakeWindows;

// The lock over fakeWindows for a test that has the layer's reader thread running.
inline std::mutex fakeLock;
inline std::condition_variable fakeChanged;
inline void fakeSend(const std::string& text, bool close = false) {
    std::lock_guard<std::mutex> hold(fakeLock);
    fakeWindows.input += text;
    fakeWindows.closed |= close;
    fakeChanged.notify_all();
}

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
    fakeWindows.events.clear();
    return 1;
}
inline BOOL GetNumberOfConsoleInputEvents(HANDLE, DWORD* events) {
    *events = DWORD(fakeWindows.events.size());
    return !fakeWindows.queryFails;
}
inline BOOL PeekConsoleInputW(HANDLE, INPUT_RECORD* records, DWORD size, DWORD* got) {
    *got = 0;
    if (fakeWindows.queryFails) return 0;
    while (*got < size && *got < fakeWindows.events.size()) {
        records[*got] = fakeWindows.events[*got];
        ++*got;
    }
    return 1;
}
inline BOOL ReadConsoleInputW(HANDLE, INPUT_RECORD* records, DWORD size, DWORD* got) {
    PeekConsoleInputW(nullptr, records, size, got);
    fakeWindows.events.erase(fakeWindows.events.begin(), fakeWindows.events.begin() + *got);
    return 1;
}
inline BOOL PeekNamedPipe(HANDLE, void*, DWORD, DWORD*, DWORD* bytes, DWORD*) {
    *bytes = fakeWindows.waiting;
    return !fakeWindows.queryFails;
}
inline DWORD GetLastError() { return fakeWindows.queryError; }
inline DWORD GetFileType(HANDLE) { return fakeWindows.fileType; }
// With nothing left to serve the pipe counts as closed (the call fails, as on a broken
// pipe), unless it blocks: then it waits for more input or for the close.
inline BOOL ReadFile(HANDLE, void* buffer, DWORD size, DWORD* got, void*) {
    std::unique_lock<std::mutex> hold(fakeLock);
    fakeChanged.wait(hold, [] { return !fakeWindows.readBlocks || !fakeWindows.input.empty() || fakeWindows.closed; });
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

// Events and threads, for the reader thread that a pipe without a byte count gets.
struct FakeEvent {
    bool manualReset, signalled;
    std::mutex lock;
    std::condition_variable changed;
};
inline HANDLE CreateEventA(void*, BOOL manualReset, BOOL signalled, const char*) {
    return new FakeEvent{ manualReset != 0, signalled != 0, {}, {} };
}
inline BOOL SetEvent(HANDLE event) {
    FakeEvent* e = static_cast<FakeEvent*>(event);
    std::lock_guard<std::mutex> hold(e->lock);
    e->signalled = true;
    e->changed.notify_all();
    return 1;
}
inline BOOL ResetEvent(HANDLE event) {
    FakeEvent* e = static_cast<FakeEvent*>(event);
    std::lock_guard<std::mutex> hold(e->lock);
    e->signalled = false;
    return 1;
}
inline DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
    FakeEvent* e = static_cast<FakeEvent*>(event);
    std::unique_lock<std::mutex> hold(e->lock);
    auto ready = [e] { return e->signalled; };
    if (milliseconds == INFINITE) e->changed.wait(hold, ready);
    else if (!e->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ready)) return WAIT_TIMEOUT;
    if (!e->manualReset) e->signalled = false;
    return WAIT_OBJECT_0;
}
inline HANDLE CreateThread(void*, size_t, DWORD (*body)(void*), void* argument, DWORD, DWORD*) {
    std::thread(body, argument).detach();
    return &fakeWindows;
}
inline BOOL CloseHandle(HANDLE) { return 1; }
