// "go": which words make a search clocked or limited, and the time budget they give.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "search/searcher.h"
#include "board/setup.h"
#include "search/control.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/startup.h"

namespace {

struct GoTest : ::testing::Test {
    SearchRequest request;
    static void SetUpTestSuite() { initEngine(); }
    void parse(const char* line) { request = parseGo(line); }
    void SetUp() override {
        pos->current = pos->states;
        pos->states[0].turn = White;
        options.ponder = false;
    }
};

struct BudgetCase {
    const char* line;
    int32_t     hard, soft;
};

// Rows for White to move; the last rows are clocks past the range of 32-bit arithmetic,
// which must still give the mathematically right (or the largest) budget, never a wrapped one.
// clang-format off
const BudgetCase Budgets[] = {
    {"go wtime 60000",                          19666,  1552},
    {"go wtime 60000 winc 1000",                19666,  2342},
    {"go wtime 60000 movestogo 40",             19666,  1606},
    {"go wtime 60000 movestogo 30",             19666,  1606},
    {"go wtime 60000 movestogo 60",             19666,  1606},
    {"go wtime 60000 movestogo 61",             19666,   776},
    {"go wtime 60000 movestogo 10",             19666,  5175},
    {"go wtime 60000 movestogo 1",              19666, 46578},
    {"go wtime 1500",                             250,    19},
    {"go winc 1000",                                0,   789},
    {"go wtime 300000 winc 2000",               99666,  9447},
    {"go btime 60000 binc 1000",                    0,     0},
    {"go wtime 60000 movestogo 0",              19666,  1552},
    {"go wtime 60000 movestogo -5",             19666, 46578},
    {"go wtime -100",                             -16,    -1},
    {"go wtime 2147483647 winc 2147483647",     715827549, 1751894527},
    {"go wtime 99999999999 winc 99999999999",   715827549, 1751894527},
    {"go wtime 60000 winc 1000 movestogo 2000000000", 19666, 789},
    {"go wtime 1000000000 winc 100000000 movestogo 50", 333333000, 106170571},
    {"go wtime 100 winc 2147483647 movestogo 2",      16, 1695381866},
};
// clang-format on

TEST_F(GoTest, BudgetFromTheClockOfTheSideToMove) {
    for (const BudgetCase& c : Budgets) {
        parse(c.line);
        EXPECT_EQ(request.limits.hardLimit, c.hard) << c.line;
        EXPECT_EQ(request.limits.softLimit, c.soft) << c.line;
        EXPECT_EQ(request.limits.untimed, 0) << c.line;
    }
}

TEST_F(GoTest, BlackUsesItsOwnClock) {
    pos->states[0].turn = Black;
    parse("go wtime 1500 btime 60000 winc 5000 binc 1000");
    EXPECT_EQ(request.limits.hardLimit, 19666);
    EXPECT_EQ(request.limits.softLimit, 2342);
    parse("go wtime 60000 winc 1000");
    EXPECT_EQ(request.limits.hardLimit, 0);
    EXPECT_EQ(request.limits.softLimit, 0);
}

TEST_F(GoTest, PonderOptionLengthensTheBudget) {
    options.ponder = true;
    parse("go wtime 60000");
    EXPECT_EQ(request.limits.softLimit, 2134);
    EXPECT_EQ(request.limits.hardLimit, 19666);
}

struct ModeCase {
    const char* line;
    int         untimed, maxDepth;
};

// A clock word makes the search clocked wherever it stands, and a depth only caps it;
// "infinite" and "ponder" keep the clock off wherever they stand. A depth limit lies between no iteration at all (17) and the deepest one that still keeps
// below the permanent-bound depth of the tables.
// clang-format off
const ModeCase Modes[] = {
    {"go",                                1, 128},
    {"gone",                              1, 128},
    {"go infinite",                       1, 128},
    {"go movetime 1000 nodes 5000 mate 3", 1, 128},
    {"go depth 5",                        1,  27},
    {"go   depth   5  ",                  1,  27},
    {"go wtime 60000 depth 8",            0,  33},
    {"go depth 8 wtime 60000",            0,  33},
    {"go wtime 1000 infinite",            1, 128},
    {"go infinite wtime 1000",            1, 128},
    {"go wtime 500 btime 500 searchmoves e2e4 d2d4 depth 30", 0, 77},
    {"go depth 5 nodes 100 winc 10 mate 2", 0,  27},
    {"go ponder wtime 1000 btime 1000",   1, 128},
    {"go wtime 1000 btime 1000 ponder",   1, 128},
    {"go depth 0",                        1,  17},
    {"go depth",                          1,  17},
    {"go depth -3",                       1,  17},
    {"go depth x5",                       1,  17},
    {"go depth 55",                       1, 127},
    {"go depth 2000000000",               1, 127},
    {"go movestogo 20",                   0, 128},
    {"go wtime",                          0, 128},
    {"go wtimeX 100",                     1, 128},
};
// clang-format on

TEST_F(GoTest, WordsChooseClockedOrDepthLimitedSearch) {
    for (const ModeCase& c : Modes) {
        parse(c.line);
        EXPECT_EQ(request.limits.untimed, c.untimed) << c.line;
        EXPECT_EQ(request.limits.maxDepth, c.maxDepth) << c.line;
    }
}

struct LimitCase {
    const char* line;
    uint64_t    nodes;
    int         moveTime, mate, maxDepth;
    int         ponder, infinite;   // the result waits for ponderhit / stop
};

// The further limits combine with each other and with every other word; a limit of 0 or
// less is the smallest there is, not none. "infinite" stays with a depth limit and with a
// clock, in either order.
// clang-format off
const LimitCase Limits[] = {
    {"go movetime 1000",                           0, 1000, 0, 128, 0, 0},
    {"go nodes 5000 depth 6",                   5000,    0, 0,  29, 0, 0},
    {"go mate 3 movetime 200 nodes 77",           77,  200, 3, 128, 0, 0},
    {"go movetime 0 nodes -4 mate x",              1,    1, 1, 128, 0, 0},
    {"go nodes 99999999999",              2147483647,    0, 0, 128, 0, 0},
    {"go depth 3 infinite",                        0,    0, 0,  23, 0, 1},
    {"go infinite depth 3",                        0,    0, 0,  23, 0, 1},
    {"go infinite wtime 1000",                     0,    0, 0, 128, 0, 1},
    {"go ponder depth 4 wtime 10000 btime 10000",  0,    0, 0,  25, 1, 0},
    {"go ponder movetime 500",                     0,  500, 0, 128, 1, 0},
    {"go movetime",                                0,    1, 0, 128, 0, 0},
};
// clang-format on

TEST_F(GoTest, FurtherLimitsCombineWithEveryWord) {
    for (const LimitCase& c : Limits) {
        parse(c.line);
        EXPECT_EQ(request.limits.nodeLimit, c.nodes) << c.line;
        EXPECT_EQ(request.limits.moveTime, c.moveTime) << c.line;
        EXPECT_EQ(request.limits.mateLimit, c.mate) << c.line;
        EXPECT_EQ(request.limits.maxDepth, c.maxDepth) << c.line;
        EXPECT_EQ(request.limits.ponderPending, c.ponder) << c.line;
        EXPECT_EQ(request.limits.infiniteSearch, c.infinite) << c.line;
    }
    parse("go");
    EXPECT_EQ(request.limits.nodeLimit | uint64_t(request.limits.moveTime) | uint64_t(request.limits.mateLimit), 0u);
}

// The fallback move is the first legal move the restriction names, also one the search does
// not generate; without a restriction the first legal move; 0 when nothing is legal.
TEST_F(GoTest, FallbackMoveIsTheFirstLegalMoveAsked) {
    const struct {
        const char* fen;
        const char* go;
        const char* move;
    } cases[] = {
        // clang-format off
        {"3K4/4NP1k/6pp/4B3/8/8/8/8 w - - 0 1", "go searchmoves f7f8n", "f7f8n"},
        {"3K4/4NP1k/6pp/4B3/8/8/8/8 w - - 0 1", "go searchmoves a1a2 e5f6 f7f8q", "e5f6"},
        {"3K4/4NP1k/6pp/4B3/8/8/8/8 w - - 0 1", "go searchmoves a1a2 d8d9", ""},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",      "go depth 3", ""},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",      "go", ""},
        {"7k/8/8/8/8/8/6q1/K7 w - - 0 1",       "go", "a1b1"},
        // clang-format on
    };
    for (auto& c : cases) {
        ASSERT_TRUE(setupFromFen(c.fen));
        parse(c.go);
        char text[8] = "";
        if (request.fallbackMove) moveToText(request.fallbackMove, text);
        EXPECT_STREQ(text, c.move) << c.fen << " " << c.go;
    }
    setupFromFen(StartFen);
}

// A number word is consumed even when it is no number, so it is not read as a parameter.
TEST_F(GoTest, TheWordAfterAClockWordIsAlwaysItsValue) {
    parse("go wtime infinite");
    EXPECT_EQ(request.limits.untimed, 0);
    EXPECT_EQ(request.limits.hardLimit, 0);
}

// Every request starts from no limits, whatever the last one asked for, and parsing leaves the
// running search's limits and the stop signals alone.
TEST_F(GoTest, EveryRequestStartsFreshAndParsingChangesNothing) {
    parse("go searchmoves e2e4 d2d4 wtime 60000 nodes 5");
    signals.stopRequested = 1;
    limits.maxDepth       = 40;
    parse("go infinite");
    EXPECT_EQ(request.limits.searchMovesOnly, 0);
    EXPECT_EQ(request.limits.searchMoveCount, 0);
    EXPECT_EQ(request.limits.softLimit | request.limits.hardLimit, 0);
    EXPECT_EQ(request.limits.nodeLimit, 0u);
    EXPECT_EQ(signals.stopRequested, 1);
    EXPECT_EQ(limits.maxDepth, 40);
    resetSearchControl(ControlReset::GoLimits);
}

TEST_F(GoTest, ClockedSearchSetsOnePrincipalVariation) {
    options.multiPv = 3;
    parse("go infinite");
    EXPECT_EQ(options.multiPv, 3);
    parse("go ponder wtime 60000 btime 60000");
    EXPECT_EQ(options.multiPv, 3);
    EXPECT_EQ(request.lines, 3);
    parse("go wtime 60000 btime 60000");
    EXPECT_EQ(request.lines, 1);
    EXPECT_EQ(options.multiPv, 3);   // the option keeps its value for the next analysis
    parse("go infinite");
    EXPECT_EQ(request.lines, 3);
    options.multiPv = 1;
}

// The move list runs to the first word that is no square pair, which is then read as a
// parameter; a second "searchmoves" adds to the list; entries past its capacity are dropped.
TEST_F(GoTest, SearchMovesRestrictTheRoot) {
    executeLine("position startpos");
    parse("go searchmoves e2e4 d2d4 wtime 60000");
    EXPECT_EQ(request.limits.searchMovesOnly, 1);
    ASSERT_EQ(request.limits.searchMoveCount, 2);
    EXPECT_EQ(request.limits.searchMoves[0], parseMove("e2e4"));
    EXPECT_EQ(request.limits.searchMoves[1], parseMove("d2d4"));
    EXPECT_EQ(request.limits.untimed, 0);
    EXPECT_EQ(request.limits.hardLimit, 19666);

    parse("go searchmoves e2e4 depth 3 searchmoves g1f3 b7b8q");
    ASSERT_EQ(request.limits.searchMoveCount, 3);
    EXPECT_EQ(request.limits.searchMoves[1], parseMove("g1f3"));
    EXPECT_EQ(request.limits.maxDepth, 23);

    std::string many = "go searchmoves";
    for (int i = 0; i < 300; i++) many += i % 2 ? " a2a3" : " h2h4";
    parse((many + " winc 100").c_str());
    EXPECT_EQ(request.limits.searchMoveCount, 256);
    EXPECT_EQ(request.limits.searchMoves[255], parseMove("a2a3"));
    EXPECT_EQ(request.limits.untimed, 0);

    // A move word is read by its first five letters, however long it is.
    parse("go searchmoves e2e4xyz d2d4");
    ASSERT_EQ(request.limits.searchMoveCount, 2);
    EXPECT_EQ(request.limits.searchMoves[0], parseMove("e2e4"));

    // An empty list restricts nothing, also when a parameter follows it.
    for (const char* line : { "go searchmoves", "go depth 5 searchmoves", "go searchmoves depth 5" }) {
        parse(line);
        EXPECT_EQ(request.limits.searchMovesOnly, 0) << line;
        EXPECT_EQ(request.limits.searchMoveCount, 0) << line;
        EXPECT_NE(request.fallbackMove, 0) << line;
    }
}

}  // namespace
