// The Windows input layer, compiled against scripted answers of the Windows calls: what it
// does at start-up for a console and for a pipe, and when it reports input as waiting. The
// Wine tests (tests/cross/windows.sh) drive the engine in a Wine console and through a
// Linux pipe as well.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include "base/platform.h"

FakeWindows fakeWindows;

namespace {

struct WindowsInputTest : ::testing::Test {
    void SetUp() override { fakeWindows = FakeWindows(); }
    static void startAs(bool console) {
        fakeWindows.console     = console;
        fakeWindows.consoleMode = 0x01F7;   // a console's usual mode, window and mouse events on
        prepareInput();
    }
    static std::string next() {
        static char line[65536];
        int length = readLine(line, sizeof line);
        return length < 0 ? std::string("<end>") : std::string(line, length);
    }
};

TEST_F(WindowsInputTest, ConsoleDropsWindowAndMouseEventsAndTypedAheadInput) {
    startAs(true);
    EXPECT_TRUE(inputIsConsole);
    EXPECT_EQ(fakeWindows.modeSets, 1);
    EXPECT_EQ(fakeWindows.modeSet, DWORD(0x01F7 & ~0x0018));
    EXPECT_EQ(fakeWindows.flushes, 1);
}

TEST_F(WindowsInputTest, PipeIsLeftAlone) {
    startAs(false);
    EXPECT_FALSE(inputIsConsole);
    EXPECT_EQ(fakeWindows.modeSets, 0);
    EXPECT_EQ(fakeWindows.flushes, 0);
}

INPUT_RECORD keyEvent(bool down, wchar_t character, WORD key) {
    INPUT_RECORD event = {};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = key;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    return event;
}
INPUT_RECORD otherEvent(WORD type) {
    INPUT_RECORD event = {};
    event.EventType = type;
    return event;
}

// At a console only a key pressed down with a character is input: the two focus events of a
// window that loses and regains focus, two menu events, the key-up of the last Enter or a
// Shift are not. The events ahead of the first key-down are dropped; the rest stay for the
// line read. A failed query is pending, so that the read sees what is wrong.
TEST_F(WindowsInputTest, ConsoleInputIsAKeyDownWithACharacter) {
    const INPUT_RECORD focus = otherEvent(FOCUS_EVENT), menu = otherEvent(MENU_EVENT);
    const INPUT_RECORD enterUp = keyEvent(false, L'\r', 0x0D), shiftDown = keyEvent(true, 0, 0x10);
    const INPUT_RECORD gDown = keyEvent(true, L'g', 'G'), gUp = keyEvent(false, L'g', 'G');
    struct Case {
        const char* what;
        std::vector<INPUT_RECORD> events;
        bool queryFails, pending;
        size_t left;   // events still queued afterwards
    };
    const Case cases[] = {
        { "nothing", {}, false, false, 0 },
        { "the key-up of the last Enter", { enterUp }, false, false, 0 },
        { "the window loses and regains focus", { focus, focus }, false, false, 0 },
        { "two menu events", { menu, menu }, false, false, 0 },
        { "a key-up of a character", { gUp }, false, false, 0 },
        { "Shift held down", { shiftDown }, false, false, 1 },
        { "focus, then a typed g", { focus, enterUp, gDown, gUp }, false, true, 2 },
        { "Shift, a focus event, then a G", { shiftDown, focus, gDown }, false, true, 3 },
        { "the query fails", { focus, focus }, true, true, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAs(true);
        fakeWindows.events = c.events;
        fakeWindows.queryFails = c.queryFails;
        EXPECT_EQ(inputPending(), c.pending);
        EXPECT_EQ(fakeWindows.events.size(), c.left);
    }
}

// However many focus events came first, what is typed after them is seen.
TEST_F(WindowsInputTest, ConsoleEventsCannotHideTypedInput) {
    startAs(true);
    fakeWindows.events.assign(1000, otherEvent(FOCUS_EVENT));
    fakeWindows.events.push_back(keyEvent(true, L's', 'S'));
    int tests = 1;
    while (!inputPending() && tests < 100) tests++;
    EXPECT_LT(tests, 100);
    EXPECT_EQ(fakeWindows.events.size(), 1u);
}

// A pipe needs a byte; a closed pipe (broken) and a file count as pending, so that the read
// that follows sees the end or the bytes.
TEST_F(WindowsInputTest, PendingByPipeBytes) {
    struct Case {
        bool queryFails;
        DWORD error, fileType, waiting;
        bool  pending;
    };
    const Case cases[] = {
        { false, 0, FILE_TYPE_PIPE, 0, false },
        { false, 0, FILE_TYPE_PIPE, 1, true },
        { true, ERROR_BROKEN_PIPE, FILE_TYPE_PIPE, 0, true },
        { true, 1, FILE_TYPE_DISK, 0, true },
    };
    for (const Case& c : cases) {
        startAs(false);
        fakeWindows.queryFails = c.queryFails;
        fakeWindows.queryError = c.error;
        fakeWindows.fileType = c.fileType;
        fakeWindows.waiting    = c.waiting;
        EXPECT_EQ(inputPending(), c.pending)
            << "waiting " << c.waiting << (c.queryFails ? ", query fails with " : "") << (c.queryFails ? c.error : 0);
    }
}

// Under Wine a Linux pipe is a pipe whose byte count cannot be had (ERROR_NOT_SUPPORTED).
// That is no input waiting: a thread reads the pipe ahead, and the test says pending only
// once it holds bytes or has met the end. The reader lives for the rest of the process, so
// the session runs in a process of its own.
bool pendingWithin(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (inputPending()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return inputPending();
}

[[noreturn]] void failReader(const char* what) {
    fprintf(stderr, "reader: %s\n", what);
    exit(1);
}

void readerSession() {
    fakeWindows = FakeWindows();
    fakeWindows.queryFails = true;
    fakeWindows.queryError = ERROR_NOT_SUPPORTED;
    fakeWindows.readBlocks = true;
    prepareInput();
    if (inputPending()) failReader("an empty pipe without a byte count counts as pending");
    if (pendingWithin(100)) failReader("pending with nothing sent");
    fakeSend("stop\r\nisready\r\n");
    if (!pendingWithin(2000)) failReader("the lines sent are not pending");
    static char line[256];
    if (readLine(line, sizeof line) != 4 || strcmp(line, "stop")) failReader("the first line is not stop");
    if (!inputPending() || readLine(line, sizeof line) != 7 || strcmp(line, "isready"))
        failReader("the second line is not pending or not isready");
    if (pendingWithin(100)) failReader("pending once every line is served");
    fakeSend("quit", true);
    if (!pendingWithin(2000)) failReader("the closed pipe is not pending");
    if (readLine(line, sizeof line) != 4 || strcmp(line, "quit")) failReader("the last line without a line feed is lost");
    if (!inputPending() || readLine(line, sizeof line) != -1) failReader("the end of the input is not seen");
    if (!inputPending() || readLine(line, sizeof line) != -1) failReader("the end of the input is not kept");
    fprintf(stderr, "reader: ok\n");
    exit(0);
}

TEST(WindowsInputDeathTest, PipeWithoutAByteCountIsReadAheadByAThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readerSession(), ::testing::ExitedWithCode(0), "reader: ok");
}

// Two CR LF lines read in one chunk: the second still waits in the reader once the pipe is
// empty, and neither keeps its CR; then the closed pipe ends the input.
TEST_F(WindowsInputTest, CrLfLinesAlreadyReadStillCountAsPending) {
    startAs(false);
    fakeWindows.input = "stop\r\nisready\r\n";
    EXPECT_EQ(next(), "stop");
    EXPECT_EQ(fakeWindows.lastReadSize, DWORD(1 << 16));
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "isready");
    EXPECT_FALSE(inputPending());
    fakeWindows.queryFails = true;
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "<end>");
}

// A console is read in small pieces; a line longer than one piece still comes whole.
TEST_F(WindowsInputTest, ConsoleLinesComeWholeFromSmallReads) {
    startAs(true);
    std::string fen(5000, 'x');
    fakeWindows.input = fen + "\r\nquit\r\n";
    EXPECT_EQ(next(), fen);
    EXPECT_LE(fakeWindows.lastReadSize, DWORD(4096));
    EXPECT_EQ(next(), "quit");
}

}  // namespace
