// tests/windows/console.cpp: types commands into a console as a user does, with the events
// a desktop adds on its own (focus and menu events), and times the engine's answers.
//
//   vesk-console report-file program [arguments...]
//
// Runs in a console (under Wine: one started on a terminal) and starts the program in the
// same console, so that the program's standard input is the console itself; the program
// writes to a pipe that this one reads. Each step writes one line "name milliseconds" (or
// "name none") to the report file; the script that runs it judges the figures:
//   ready               "uci" and "isready" typed: until readyok
//   movetime-plain      "go movetime 1000" typed: until bestmove
//   movetime-focus      the same, with the window losing and regaining focus right after
//   movetime-menu       the same, with two menu events
//   stop-after-events   "go infinite", 300 focus events, then "stop" typed: until bestmove
//   quit                "quit" typed: until the program has ended
// A step whose answer has not come after 4 s gets an empty line typed (which frees an
// engine that waits for a line) and 2 s more.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>

static HANDLE consoleInput, child;
static CRITICAL_SECTION outputLock;
static std::string output;   // what the program has written so far
static FILE* report;

static DWORD WINAPI collectOutput(void* pipe) {
    char chunk[4096];
    DWORD got;
    while (ReadFile(static_cast<HANDLE>(pipe), chunk, sizeof chunk, &got, nullptr) && got > 0) {
        EnterCriticalSection(&outputLock);
        output.append(chunk, got);
        LeaveCriticalSection(&outputLock);
    }
    return 0;
}

// Whether a line that begins with the word has arrived since the offset; the offset moves
// past it when it has.
static bool seen(const char* word, size_t* from) {
    EnterCriticalSection(&outputLock);
    size_t at = *from;
    bool found = false;
    for (;;) {
        size_t line = output.find(word, at);
        if (line == std::string::npos) break;
        if (line == 0 || output[line - 1] == '\n') {
            *from = line + strlen(word);
            found = true;
            break;
        }
        at = line + 1;
    }
    LeaveCriticalSection(&outputLock);
    return found;
}

static size_t outputLength() {
    EnterCriticalSection(&outputLock);
    size_t length = output.size();
    LeaveCriticalSection(&outputLock);
    return length;
}

static void writeEvents(const INPUT_RECORD* events, DWORD count) {
    DWORD written = 0;
    WriteConsoleInputW(consoleInput, events, count, &written);
}

// A key as a keyboard gives it: down, then up, both with the character.
static void typeKey(wchar_t character, WORD key) {
    INPUT_RECORD events[2] = {};
    for (int i = 0; i < 2; i++) {
        events[i].EventType = KEY_EVENT;
        events[i].Event.KeyEvent.bKeyDown = i == 0;
        events[i].Event.KeyEvent.wRepeatCount = 1;
        events[i].Event.KeyEvent.wVirtualKeyCode = key;
        events[i].Event.KeyEvent.uChar.UnicodeChar = character;
    }
    writeEvents(events, 2);
}

static void typeLine(const char* text) {
    for (const char* c = text; *c; c++) {
        char upper = *c >= 'a' && *c <= 'z' ? char(*c - 32) : *c;
        typeKey(wchar_t(*c), WORD(upper));
    }
    typeKey(L'\r', VK_RETURN);
}

static void windowEvents(WORD type, int count) {
    for (int i = 0; i < count; i++) {
        INPUT_RECORD event = {};
        event.EventType = type;
        if (type == FOCUS_EVENT) event.Event.FocusEvent.bSetFocus = i % 2;
        else event.Event.MenuEvent.dwCommandId = 0x100;
        writeEvents(&event, 1);
    }
}

// Milliseconds until a line beginning with the word arrives, -1 if it never does.
static long waitFor(const char* word, size_t* from, DWORD start) {
    for (int round = 0; round < 2; round++) {
        DWORD limit = round == 0 ? 4000 : 6000;
        while (GetTickCount() - start < limit) {
            if (seen(word, from)) return long(GetTickCount() - start);
            Sleep(5);
        }
        typeLine("");
    }
    return -1;
}

static void note(const char* step, long milliseconds) {
    if (milliseconds < 0) fprintf(report, "%s none\n", step);
    else fprintf(report, "%s %ld\n", step, milliseconds);
    fflush(report);
}

static void timedMove(const char* step, WORD events, size_t* from) {
    typeLine("position startpos");
    typeLine("go movetime 1000");
    DWORD start = GetTickCount();
    if (events) windowEvents(events, 2);
    note(step, waitFor("bestmove", from, start));
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: vesk-console report-file program [arguments...]\n");
        return 2;
    }
    report = fopen(argv[1], "w");
    if (!report) return 3;
    consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!GetConsoleMode(consoleInput, &mode)) {
        fprintf(report, "no console: standard input is no console\n");
        return 3;
    }
    std::string command;
    for (int i = 2; i < argc; i++) command += std::string(i > 2 ? " \"" : "\"") + argv[i] + "\"";

    SECURITY_ATTRIBUTES inherit = { sizeof inherit, nullptr, TRUE };
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 3;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        fprintf(report, "no console: CONIN$ cannot be opened\n");
        return 3;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(report, "cannot start %s (error %lu)\n", command.c_str(), GetLastError());
        return 3;
    }
    CloseHandle(writeEnd);
    CloseHandle(process.hThread);
    child = process.hProcess;
    InitializeCriticalSection(&outputLock);
    CreateThread(nullptr, 0, collectOutput, readEnd, 0, nullptr);

    // The program empties the console's queue at start-up: type only once it has spoken.
    DWORD start = GetTickCount();
    size_t from = 0;
    while (outputLength() == 0 && GetTickCount() - start < 30000) Sleep(10);
    if (outputLength() == 0) {
        fprintf(report, "the program printed nothing\n");
        TerminateProcess(child, 1);
        return 1;
    }
    Sleep(200);

    typeLine("uci");
    typeLine("isready");
    note("ready", waitFor("readyok", &from, GetTickCount()));
    timedMove("movetime-plain", 0, &from);
    timedMove("movetime-focus", FOCUS_EVENT, &from);
    timedMove("movetime-menu", MENU_EVENT, &from);

    typeLine("go infinite");
    Sleep(300);
    windowEvents(FOCUS_EVENT, 300);
    Sleep(500);
    typeLine("stop");
    note("stop-after-events", waitFor("bestmove", &from, GetTickCount()));

    typeLine("quit");
    start = GetTickCount();
    bool ended = WaitForSingleObject(child, 8000) == WAIT_OBJECT_0;
    note("quit", ended ? long(GetTickCount() - start) : -1);
    if (!ended) TerminateProcess(child, 1);
    fclose(report);
    return 0;
}
