// The input poll: which clock readings end a search, the commands it runs in the middle of
// one (and which of them must not act), the delayed currmove line, and the jump back.
#include <gtest/gtest.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/platform.h"
#include "search/control.h"
#include "search/root.h"
#include "search/search.h"
#include "tests/support/uci_io.h"
#include "uci/bench.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/session.h"
#include "uci/poll.h"

namespace {

using namespace support;

struct PollTest : ::testing::Test {
    InputFeed silence{""};   // an open pipe with nothing in it, whatever the test runner gives
    static void SetUpTestSuite() { initEngine(); }
    void SetUp() override {
        runState.stopRequested = 0;
        runState.searching = 1;
        benchmarkRunning = 0;
        limits = GoLimits();
        limits.hardLimit = limits.softLimit = 1 << 30;
        runState.startTime = runState.lastOutputTime = tickCount();
        runState.delayedOutput[0] = 0;
        rootResult.scoreDropped = 0;
        rootResult.bestMoveChanged = 1;
        rootResult.bestMoveStable = 0;
        rootResult.easyMove = 0;
        inputIgnored = 0;
        quitAfterBenchmark = 0;
    }
    void TearDown() override {
        runState.searching = 0;
        benchmarkRunning = 0;
        runState.stopRequested = 0;
        runState.returnArmed = 0;
        limits.untimed = 1;
        options.multiPv = 1;
    }
    // Calls the poll with the return point armed; true when it jumped back.
    static bool pollJumps(int insideSearch) {
        if (setjmp(runState.searchReturn)) return true;
        runState.returnArmed = 1;
        pollInput(insideSearch);
        runState.returnArmed = 0;
        return false;
    }
};

struct ClockCase {
    const char* name;
    int         insideSearch;
    int32_t     hard, soft;
    int         dropped, changed, stable, easy;
    bool        stops;
};

// The search has run for 1000 ms in every row. Rows that must not stop keep every limit at
// least 300 ms away, so that a loaded machine cannot turn them into stops.
// clang-format off
const ClockCase Clocks[] = {
    {"inside: hard limit passed",                  1,  900,   100, 0, 1, 0, 0, true},
    {"inside: only the hard limit counts",         1, 1600,   100, 0, 0, 1, 1, false},
    {"between: half the hard limit used",          0, 1900, 10000, 0, 1, 0, 0, true},
    {"between: soft budget used",                  0, 4000,   900, 0, 1, 0, 0, true},
    {"between: a score drop ignores the budget",   0, 4000,   900, 1, 0, 1, 1, false},
    {"between: 12/16 when the move never changed", 0, 4000,  1300, 0, 0, 0, 0, true},
    {"between: changed move keeps searching",      0, 4000,  1600, 0, 1, 0, 0, false},
    {"between: 9/16 when the move is stable",      0, 4000,  1700, 0, 1, 1, 0, true},
    {"between: stable but under 9/16",             0, 4000,  2400, 0, 1, 1, 0, false},
    {"between: 4/16 for an easy move",             0, 4000,  3800, 0, 1, 0, 1, true},
    {"between: easy but under 4/16",               0, 4000,  5600, 0, 1, 0, 1, false},
    {"negative limits end at once",                1,  -16,    -1, 0, 1, 0, 0, true},
};
// clang-format on

TEST_F(PollTest, ClockEndsTheSearchOnlyAtItsLimits) {
    for (const ClockCase& c : Clocks) {
        limits.untimed = 0;
        runState.stopRequested = 0;
        runState.startTime = tickCount() - 1000;
        limits.hardLimit = c.hard;
        limits.softLimit = c.soft;
        rootResult.scoreDropped = c.dropped;
        rootResult.bestMoveChanged = c.changed;
        rootResult.bestMoveStable = c.stable;
        rootResult.easyMove = c.easy;
        EXPECT_EQ(pollJumps(c.insideSearch), c.stops) << c.name;
        EXPECT_EQ(runState.stopRequested, int(c.stops)) << c.name;
    }
}

TEST_F(PollTest, UntimedSearchIgnoresTheClock) {
    runState.startTime = tickCount() - 100000;
    limits.hardLimit = limits.softLimit = 0;
    EXPECT_FALSE(pollJumps(0));
    EXPECT_FALSE(pollJumps(1));
}

TEST_F(PollTest, RunsWaitingCommandsAndKeepsSearching) {
    InputFeed input("isready\n\nucinewgame\nposition fen 8/8/8/8/8/8/8/K6k w - - 0 1\ngo depth 1\nbench\nisready\n");
    OutputCapture output;
    bool jumped = pollJumps(1);
    std::string text = output.text();
    EXPECT_FALSE(jumped);
    EXPECT_EQ(text, "readyok\nreadyok\n");
    EXPECT_FALSE(inputPending());
    EXPECT_EQ(runState.searching, 1);
}

// "stop" ends the search at once: lines behind it stay unread until the driver is back.
TEST_F(PollTest, StopJumpsBackBeforeTheNextLine) {
    InputFeed input("isready\nstop\nisready\n");
    OutputCapture output;
    bool jumped = pollJumps(1);
    std::string text = output.text();
    EXPECT_TRUE(jumped);
    EXPECT_EQ(text, "readyok\n");
    EXPECT_EQ(runState.stopRequested, 1);
    EXPECT_EQ(runState.returnArmed, 0);
    EXPECT_TRUE(inputPending());
}

TEST_F(PollTest, PendingStopNeedsNoInput) {
    InputFeed input("isready\n");
    runState.stopRequested = 1;
    OutputCapture output;
    EXPECT_TRUE(pollJumps(1));
    EXPECT_EQ(output.text(), "");
}

// Without an armed return point the poll only raises the flag and comes back.
TEST_F(PollTest, UnarmedPollReturns) {
    InputFeed input("stop\n");
    runState.returnArmed = 0;
    pollInput(1);
    EXPECT_EQ(runState.stopRequested, 1);
}

TEST_F(PollTest, MultiPvChangeEndsTheSearch) {
    InputFeed input("setoption name MultiPV value 3\n");
    EXPECT_TRUE(pollJumps(1));
    EXPECT_EQ(options.multiPv, 3);
}

TEST_F(PollTest, PonderHitSwitchesTheClockOn) {
    rootResult.iterationTime = 1000;
    limits.softLimit = 5000;
    limits.hardLimit = 100000;
    limits.ponderPending = 1;
    {
        InputFeed input("ponderhit\n");
        EXPECT_FALSE(pollJumps(0));
        EXPECT_EQ(limits.untimed, 0);
    }
    limits.untimed = 1;
    limits.ponderPending = 1;
    limits.softLimit = 900;   // the last iteration already took longer than the budget
    InputFeed input("ponderhit\n");
    OutputCapture output;
    EXPECT_TRUE(pollJumps(1));
    EXPECT_EQ(output.text(), "");   // the driver prints the result, not the command
}

TEST_F(PollTest, DelayedLineAfterFiveSecondsAtMostOncePerSecond) {
    uint32_t now = tickCount();
    const char line[] = "info currmove e2e4 currmovenumber 1\n";
    struct {
        uint32_t sinceStart, sinceOutput;
        int      searchingFlag;
        bool     printed;
    } cases[] = {
        // clang-format off
        {6000, 2000, 1, true},
        {4000, 2000, 1, false},
        {6000,  500, 1, false},
        {6000, 2000, 0, false},   // the benchmark's searches are no "go" search
        // clang-format on
    };
    for (auto& c : cases) {
        strcpy(runState.delayedOutput, line);
        runState.startTime = now - c.sinceStart;
        runState.lastOutputTime = now - c.sinceOutput;
        runState.searching = c.searchingFlag;
        OutputCapture output;
        pollInput(1);
        std::string text = output.text();
        EXPECT_EQ(text, c.printed ? line : "") << c.sinceStart << " " << c.sinceOutput;
        EXPECT_EQ(runState.delayedOutput[0] == 0, c.printed);
    }
    // Right after a print the next line waits a second.
    strcpy(runState.delayedOutput, line);
    runState.startTime = now - 6000;
    runState.lastOutputTime = now - 2000;
    runState.searching = 1;
    OutputCapture output;
    pollInput(1);
    strcpy(runState.delayedOutput, line);
    pollInput(1);
    EXPECT_EQ(output.text(), line);
}

// Inside the benchmark nothing may start or change a search: only isready, stop and quit act.
TEST_F(PollTest, BenchmarkAnswersOnlyIsreadyStopAndQuit) {
    runState.searching = 0;
    benchmarkRunning = 1;
    options.multiPv = 1;
    InputFeed input("go depth 3\nuci\nposition fen 8/8/8/8/8/8/8/K6k w - - 0 1\n"
                    "setoption name MultiPV value 4\nucinewgame\nbench 6\nponderhit\nisready\nstop\n");
    OutputCapture output;
    bool jumped = pollJumps(1);
    std::string text = output.text();
    EXPECT_TRUE(jumped);
    EXPECT_EQ(text, "readyok\n");
    EXPECT_EQ(options.multiPv, 1);
    EXPECT_EQ(limits.untimed, 1);
    EXPECT_EQ(runState.searching, 0);
}

// A benchmark typed ahead of "quit" or of the end of input runs to its end: the poll notes
// them, reads nothing more, and the benchmark ends the program when it is done.
TEST_F(PollTest, BenchmarkRunsToItsEndBeforeQuitOrTheEndOfInput) {
    runState.searching = 0;
    for (const bool closed : {false, true}) {
        benchmarkRunning = 1;
        InputFeed input(closed ? "isready\n" : "isready\nquit\nisready\nstop\n", closed);
        OutputCapture output;
        EXPECT_FALSE(pollJumps(1));
        EXPECT_FALSE(pollJumps(1));
        EXPECT_EQ(output.text(), "readyok\n") << closed;
        EXPECT_EQ(quitAfterBenchmark, 1) << closed;
        EXPECT_EQ(inputIgnored, 1) << closed;
        inputIgnored = quitAfterBenchmark = 0;
    }
}

// The node limit ends the search at the poll that reaches it, and the tree polls no later
// than at the limit itself; without a limit the interval stays as it was.
TEST_F(PollTest, NodeLimitEndsTheSearchAtTheLimit) {
    limits.nodeLimit = 1000;
    worker->nodes = 999;
    EXPECT_FALSE(pollJumps(1));
    schedulePoll();
    EXPECT_EQ(worker->pollDue, 1000u);
    worker->nodes = 1000;
    EXPECT_TRUE(pollJumps(0));
    limits.nodeLimit = 0;
    worker->nodes = 5000;
    schedulePoll();
    EXPECT_EQ(worker->pollDue, 5000 + PollInterval);
    runState.stopRequested = 0;
}

// A pondering search looks up as often as the limit it will have after "ponderhit" needs,
// so that the answer keeps to that limit counted from the ponderhit line; a ponder search
// that stays unclocked (no clock, or "infinite") keeps the long interval.
TEST_F(PollTest, PonderingPollsAtTheIntervalOfItsLaterLimit) {
    auto interval = [](const std::string& go) {
        prepareSearch(go.c_str());
        worker->nodes = 0;
        schedulePoll();
        return worker->pollDue;
    };
    for (const char* go : {"go movetime 10", "go movetime 50", "go wtime 1000 btime 1000",
                           "go wtime 1000 btime 1000 infinite", "go"})
        EXPECT_EQ(interval(std::string(go) + " ponder"), interval(go)) << go;
    EXPECT_EQ(interval("go wtime 1000 btime 1000 infinite ponder"), PollInterval);
    resetSearchControl(ControlReset::GoLimits);
}

// Movetime ends the search at its deadline, inside the tree too; while pondering its clock
// has not started.
TEST_F(PollTest, MoveTimeEndsTheSearchAtItsDeadline) {
    limits.moveTime = 50;
    limits.moveDeadline = microTicks() + 10000000;
    EXPECT_FALSE(pollJumps(1));
    limits.moveDeadline = microTicks() - 1;
    limits.ponderPending = 1;
    EXPECT_FALSE(pollJumps(1));
    limits.ponderPending = 0;
    EXPECT_TRUE(pollJumps(1));
    runState.stopRequested = 0;
    limits.moveTime = 0;
}

// The end of input in the middle of a search ends it as "stop" would, so that its answer is
// printed, and reads nothing more; the engine ends at the next line the loop asks for.
TEST_F(PollTest, ClosedInputEndsTheSearchThenTheEngine) {
    EXPECT_EXIT(
        {
            InputFeed input("\n", true);
            if (pollJumps(1) && runState.stopCommanded && inputIgnored) fprintf(stderr, "search ended\n");
            runState.searching = 0;
            processLine();
        },
        ::testing::ExitedWithCode(0), "search ended");
}

TEST_F(PollTest, QuitEndsTheEngineInTheMiddleOfASearch) {
    EXPECT_EXIT(
        {
            InputFeed input("quit\nisready\n");
            pollJumps(1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
