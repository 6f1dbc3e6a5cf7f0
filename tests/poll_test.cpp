// The input poll: which clock readings end a search, the commands it runs in the middle of
// one (and which of them must not act), the delayed currmove line, and the jump back.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/platform.h"
#include "board/setup.h"
#include "search/searcher.h"
#include "search/abort.h"
#include "search/control.h"
#include "tests/support/uci_io.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct PollTest : ::testing::Test {
    InputFeed silence{""};   // an open pipe with nothing in it, whatever the test runner gives
    static void SetUpTestSuite() { initEngine(); }
    void SetUp() override {
        signals = StopSignals();
        session = Session();
        session.phase = SearchPhase::Searching;
        limits = GoLimits();
        limits.hardLimit = limits.softLimit = 1 << 30;
        startClock(0, 0);
        rootResult.scoreDropped = 0;
        rootResult.bestMoveChanged = 1;
        rootResult.bestMoveStable = 0;
        rootResult.easyMove = 0;
    }
    void TearDown() override {
        session = Session();
        signals = StopSignals();
        limits.untimed = 1;
        options.multiPv = 1;
    }
    // Calls the poll with the return point armed; true when it jumped back.
    static bool pollJumps(int insideSearch) {
        auto poll = [insideSearch] { pollInput(insideSearch); };
        return !runAbortable(poll);
    }
    // The search started sinceStart milliseconds ago, and the poll's last currmove line (or
    // the start of its clock) lies sinceOutput ago.
    static void startClock(uint32_t sinceStart, uint32_t sinceOutput) {
        uint32_t now = tickCount();
        rootResult.startTime = now - sinceOutput;
        startPolling();
        rootResult.startTime = now - sinceStart;
    }
    // The driver begins the search of a root move.
    static void beginRootMove(const char* move, int number) {
        searcher->rootMove       = parseMove(move);
        searcher->rootMoveNumber = number;
        searcher->rootMovesBegun++;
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
        signals.stopRequested = 0;
        rootResult.startTime = tickCount() - 1000;
        limits.hardLimit = c.hard;
        limits.softLimit = c.soft;
        rootResult.scoreDropped = c.dropped;
        rootResult.bestMoveChanged = c.changed;
        rootResult.bestMoveStable = c.stable;
        rootResult.easyMove = c.easy;
        EXPECT_EQ(pollJumps(c.insideSearch), c.stops) << c.name;
        EXPECT_EQ(signals.stopRequested, int(c.stops)) << c.name;
    }
}

TEST_F(PollTest, UntimedSearchIgnoresTheClock) {
    rootResult.startTime = tickCount() - 100000;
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
    EXPECT_EQ(session.phase, SearchPhase::Searching);
}

// "stop" ends the search at once: lines behind it stay unread until the driver is back.
TEST_F(PollTest, StopJumpsBackBeforeTheNextLine) {
    InputFeed input("isready\nstop\nisready\n");
    OutputCapture output;
    bool jumped = pollJumps(1);
    std::string text = output.text();
    EXPECT_TRUE(jumped);
    EXPECT_EQ(text, "readyok\n");
    EXPECT_EQ(signals.stopRequested, 1);
    EXPECT_EQ(searcher->returnArmed, 0);
    EXPECT_TRUE(inputPending());
}

TEST_F(PollTest, PendingStopNeedsNoInput) {
    InputFeed input("isready\n");
    signals.stopRequested = 1;
    OutputCapture output;
    EXPECT_TRUE(pollJumps(1));
    EXPECT_EQ(output.text(), "");
}

// Without an armed return point the poll only raises the flag and comes back.
TEST_F(PollTest, UnarmedPollReturns) {
    InputFeed input("stop\n");
    ASSERT_EQ(searcher->returnArmed, 0);
    pollInput(1);
    EXPECT_EQ(signals.stopRequested, 1);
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
    const char line[] = "info currmove e2e4 currmovenumber 1\n";
    struct {
        uint32_t sinceStart, sinceOutput;
        bool     goSearch;
        bool     printed;
    } cases[] = {
        // clang-format off
        {6000, 2000, true,  true},
        {4000, 2000, true,  false},
        {6000,  500, true,  false},
        {6000, 2000, false, false},   // the benchmark's searches are no "go" search
        // clang-format on
    };
    for (auto& c : cases) {
        startClock(c.sinceStart, c.sinceOutput);
        beginRootMove("e2e4", 1);
        session.phase = c.goSearch ? SearchPhase::Searching : SearchPhase::Idle;
        OutputCapture output;
        pollInput(1);
        EXPECT_EQ(output.text(), c.printed ? line : "") << c.sinceStart << " " << c.sinceOutput;
    }
    // Right after a print the next root move waits a second.
    session.phase = SearchPhase::Searching;
    startClock(6000, 2000);
    {
        OutputCapture output;
        beginRootMove("e2e4", 1);
        pollInput(1);
        beginRootMove("d2d4", 2);
        pollInput(1);
        EXPECT_EQ(output.text(), line);
    }
    // A root move begun before the search's clock started belongs to an earlier search.
    beginRootMove("g1f3", 3);
    startClock(6000, 2000);
    OutputCapture output;
    pollInput(1);
    EXPECT_EQ(output.text(), "");
}

// Inside the benchmark nothing may start or change a search: only isready, stop and quit act.
TEST_F(PollTest, BenchmarkAnswersOnlyIsreadyStopAndQuit) {
    session.phase = SearchPhase::Idle;
    session.mode  = LoopMode::Benchmark;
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
    EXPECT_EQ(session.phase, SearchPhase::Idle);
}

// A benchmark typed ahead of "quit" or of the end of input runs to its end: the poll notes
// them, reads nothing more, and the benchmark ends the program when it is done.
TEST_F(PollTest, BenchmarkRunsToItsEndBeforeQuitOrTheEndOfInput) {
    session.phase = SearchPhase::Idle;
    for (const bool closed : {false, true}) {
        session.mode = LoopMode::Benchmark;
        InputFeed input(closed ? "isready\n" : "isready\nquit\nisready\nstop\n", closed);
        OutputCapture output;
        EXPECT_FALSE(pollJumps(1));
        EXPECT_FALSE(pollJumps(1));
        EXPECT_EQ(output.text(), "readyok\n") << closed;
        EXPECT_TRUE(session.quitPending) << closed;
        EXPECT_TRUE(session.inputShut) << closed;
        session.inputShut = session.quitPending = false;
    }
}

// The node limit ends the search at the poll that reaches it, and the tree polls no later
// than at the limit itself; without a limit the interval stays as it was.
TEST_F(PollTest, NodeLimitEndsTheSearchAtTheLimit) {
    limits.nodeLimit = 1000;
    cells->nodes = 999;
    EXPECT_FALSE(pollJumps(1));
    startPolling();
    EXPECT_EQ(searcher->pollDue, 1000u);
    cells->nodes = 1000;
    EXPECT_TRUE(pollJumps(0));
    limits.nodeLimit = 0;
    cells->nodes = 5000;
    startPolling();
    EXPECT_EQ(searcher->pollDue, 5000 + PollInterval);
    signals.stopRequested = 0;
}

// A pondering search looks up as often as the limit it will have after "ponderhit" needs,
// so that the answer keeps to that limit counted from the ponderhit line; a ponder search
// that stays unclocked (no clock, or "infinite") keeps the long interval.
TEST_F(PollTest, PonderingPollsAtTheIntervalOfItsLaterLimit) {
    auto interval = [](const std::string& go) {
        limits = parseGo(go.c_str()).limits;
        cells->nodes = 0;
        startPolling();
        return searcher->pollDue;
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
    signals.stopRequested = 0;
    limits.moveTime = 0;
}

// The end of input in the middle of a search ends it as "stop" would, so that its answer is
// printed, and reads nothing more; the engine ends at the next line the loop asks for.
TEST_F(PollTest, ClosedInputEndsTheSearchThenTheEngine) {
    EXPECT_EXIT(
        {
            InputFeed input("\n", true);
            if (pollJumps(1) && signals.stopCommanded && session.inputShut) fprintf(stderr, "search ended\n");
            session.phase = SearchPhase::Idle;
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
