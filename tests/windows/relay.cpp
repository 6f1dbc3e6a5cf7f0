// tests/windows/relay.cpp: starts a program with a real Windows pipe as its standard input
// and copies this program's standard input into it, as a Windows GUI feeds an engine.
//
//   vesk-relay [--crlf] program [arguments...]
//
// Under Wine a Linux pipe handed to a program is no Windows pipe, so the engine's pipe
// queries need this relay in between. The child writes straight to the relay's own standard
// output. With --crlf every line feed is sent as CR LF, as a GUI writing in text mode does.
// The relay ends with the child's exit status, once the child has ended; at the end of its
// own input it closes the pipe, and the child sees the end of its input.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>

static HANDLE child;

static DWORD WINAPI endWithChild(void*) {
    DWORD status = 1;
    WaitForSingleObject(child, INFINITE);
    GetExitCodeProcess(child, &status);
    ExitProcess(status);
}

// Arguments as CreateProcess reads them back: quoted when they hold a blank or a quote.
static std::string quoted(const char* argument) {
    if (*argument && !strpbrk(argument, " \t\"")) return argument;
    std::string text = "\"";
    for (const char* c = argument; *c; c++) {
        if (*c == '"') text += '\\';
        text += *c;
    }
    return text + "\"";
}

static bool sendAll(HANDLE pipe, const char* bytes, DWORD length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(pipe, bytes, length, &written, nullptr)) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

int main(int argc, char** argv) {
    int  first = 1;
    bool crlf  = first < argc && !strcmp(argv[first], "--crlf");
    if (crlf) first++;
    if (first >= argc) {
        fprintf(stderr, "usage: vesk-relay [--crlf] program [arguments...]\n");
        return 2;
    }
    std::string command;
    for (int i = first; i < argc; i++) command += (i > first ? " " : "") + quoted(argv[i]);

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 3;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb         = sizeof startup;
    startup.dwFlags    = STARTF_USESTDHANDLES;
    startup.hStdInput  = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError  = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "vesk-relay: cannot start %s (error %lu)\n", command.c_str(), GetLastError());
        return 3;
    }
    CloseHandle(readEnd);
    CloseHandle(process.hThread);
    child = process.hProcess;
    CreateThread(nullptr, 0, endWithChild, nullptr, 0, nullptr);

    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char   chunk[4096];
    char   sent[2 * sizeof chunk];
    char   last = 0;
    DWORD  got;
    while (ReadFile(input, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        DWORD length = 0;
        for (DWORD i = 0; i < got; i++) {
            if (crlf && chunk[i] == '\n' && last != '\r') sent[length++] = '\r';
            sent[length++] = last = chunk[i];
        }
        if (!sendAll(writeEnd, sent, length)) break;
    }
    CloseHandle(writeEnd);
    endWithChild(nullptr);
}
