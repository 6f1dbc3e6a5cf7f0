// base/platform_windows.cpp: input, clock and output on Windows
#include <windows.h>
#include <cstring>
#include "base/platform.h"
#include "base/rawinput.h"

// Console input modes the engine switches off: window-size and mouse events would
// otherwise be queued among the key events and count as waiting input.
constexpr DWORD DroppedConsoleEvents = 0x0008 | 0x0010;

// A console read with a large buffer can fail for lack of the console's own memory; a
// typed line is short anyway, and the reader asks again for the rest.
constexpr int ConsoleReadLimit = 4096;

// The console events the pending test looks at in one go.
constexpr DWORD ConsolePeekLimit = 128;

static HANDLE inputHandle;

// A pipe that cannot be asked how many bytes it holds is read ahead by a thread of its own
// (see inputPending): it reads one chunk, hands it over and waits until it has been taken.
// The events order every access to the chunk; nothing else is shared.
static bool   readerStarted;
static HANDLE chunkReady;   // manual reset: the chunk holds bytes not yet taken, or the input ended
static HANDLE chunkTaken;   // auto reset: the thread may read the next chunk
static char   chunk[1 << 16];
static DWORD  chunkStart, chunkEnd;

static bool         keyDown(const INPUT_RECORD& event);
static bool         consoleHasCharacter();
static bool         startReader();
static DWORD WINAPI readAhead(void*);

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

// A pipe counts its bytes. A closed pipe (ERROR_BROKEN_PIPE) and a file, which never makes a
// read wait, count as pending, so that the read that follows sees the end or the bytes. Any
// other failed query is a pipe or device that cannot be peeked at (Wine hands a program a
// Linux pipe as a pipe whose query fails with ERROR_NOT_SUPPORTED): a read might block, so
// from then on a thread reads the input ahead and the test asks whether it holds a chunk.
bool inputPending() {
    if (inputBuffered()) return true;
    if (inputIsConsole) return consoleHasCharacter();
    if (!readerStarted) {
        DWORD waiting = 0;
        if (PeekNamedPipe(inputHandle, nullptr, 0, nullptr, &waiting, nullptr)) return waiting > 0;
        if (GetLastError() == ERROR_BROKEN_PIPE || GetFileType(inputHandle) == FILE_TYPE_DISK) return true;
        if (!startReader()) return true;
    }
    return WaitForSingleObject(chunkReady, 0) == WAIT_OBJECT_0;
}

// Only a key pressed down that carries a character begins a line: focus and menu events
// (which the console mode cannot switch off), key-ups (the last Enter's stays behind after
// its line was read) and keys such as Shift are no input. The events ahead of the first
// key-down are dropped, as a line read would skip them, so that they cannot pile up in front
// of what is typed; a failed query counts as pending, so that the read that follows sees it.
static bool keyDown(const INPUT_RECORD& event) { return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown; }

static bool consoleHasCharacter() {
    INPUT_RECORD events[ConsolePeekLimit];
    DWORD        got = 0;
    if (!PeekConsoleInputW(inputHandle, events, ConsolePeekLimit, &got)) return true;
    DWORD skipped = 0;
    while (skipped < got && !keyDown(events[skipped])) skipped++;
    bool typed = false;
    for (DWORD i = skipped; i < got && !typed; i++) typed = keyDown(events[i]) && events[i].Event.KeyEvent.uChar.UnicodeChar != 0;
    if (skipped) {
        DWORD dropped = 0;
        ReadConsoleInputW(inputHandle, events, skipped, &dropped);
    }
    return typed;
}

// Once the reader runs, every read goes through it; it stays for the rest of the process.
// Where it cannot be started, the failed query counts as pending, as it always did.
static bool startReader() {
    if (!chunkReady) chunkReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!chunkTaken) chunkTaken = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!chunkReady || !chunkTaken) return false;
    HANDLE thread = CreateThread(nullptr, 0, readAhead, nullptr, 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    readerStarted = true;
    return true;
}

// The end of the input (or an error) leaves an empty chunk that stays ready.
static DWORD WINAPI readAhead(void*) {
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(inputHandle, chunk, sizeof chunk, &got, nullptr)) got = 0;
        chunkStart = 0;
        chunkEnd   = got;
        SetEvent(chunkReady);
        if (got == 0) return 0;
        WaitForSingleObject(chunkTaken, INFINITE);
    }
}

// A closed pipe fails with ERROR_BROKEN_PIPE, the end of a file reads 0 bytes: both end
// the input, as any other error does.
int readStandardInput(char* buffer, int size) {
    if (readerStarted) {
        WaitForSingleObject(chunkReady, INFINITE);
        DWORD length = chunkEnd - chunkStart;
        if (length == 0) return 0;
        if (length > DWORD(size)) length = DWORD(size);
        memcpy(buffer, chunk + chunkStart, length);
        chunkStart += length;
        if (chunkStart == chunkEnd) {
            ResetEvent(chunkReady);
            SetEvent(chunkTaken);
        }
        return int(length);
    }
    if (inputIsConsole && size > ConsoleReadLimit) size = ConsoleReadLimit;
    DWORD got = 0;
    if (!ReadFile(inputHandle, buffer, DWORD(size), &got, nullptr)) return 0;
    return int(got);
}
