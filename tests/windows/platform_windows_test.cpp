// The Windows input layer, compiled against scripted answers of the Windows calls: what it
// does at start-up for a console and for a pipe, and when it reports input as waiting.
// Wine gives the engine pipes only, so the console cases are shown here alone.
#include <gtest/gtest.h>
#include <string>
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

// A console needs more than one event (one is the key-up of the last Enter); a pipe needs
// a byte; a failed query (a closed pipe, a file) is pending, so that the end is read.
TEST_F(WindowsInputTest, PendingByConsoleEventsAndPipeBytes) {
    struct Case {
        bool  console, queryFails;
        DWORD waiting;
        bool  pending;
    };
    const Case cases[] = {
        {true, false, 0, false},  {true, false, 1, false}, {true, false, 2, true},  {true, true, 0, true},
        {false, false, 0, false}, {false, false, 1, true}, {false, true, 0, true},
    };
    for (const Case& c : cases) {
        startAs(c.console);
        fakeWindows.queryFails = c.queryFails;
        fakeWindows.waiting    = c.waiting;
        EXPECT_EQ(inputPending(), c.pending)
            << (c.console ? "console" : "pipe") << ", waiting " << c.waiting << (c.queryFails ? ", query fails" : "");
    }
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
