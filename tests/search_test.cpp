// Searches below the root: quiescence stand pat and capture targets, exact mate and stalemate
// scores of the PV search, the zero-window stalemate rule, late-move reductions and threat answers.
#include <gtest/gtest.h>
#include <cstring>
#include "board/makemove.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/pvsearch.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/zerowindow.h"
#include "uci/loop.h"

namespace {

class SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initEngine(); }

    // The root as the search driver leaves it: fresh tables and history, clean records below the
    // root, a new table generation, and no input poll (no GUI is listening).
    void setRoot(const char* fen) {
        newGame();
        clearPvHash();
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        memset(StateStack + 1, 0, sizeof(PositionState) * (MaxPly - 1));
        hashDate++;
        nodes     = 0;
        pollNodes = UINT64_MAX / 2;
        untimed   = 1;
    }

    // The static score of the root, with its attack maps, as a caller without NeedEval expects.
    int rootScore() {
        evaluate();
        return current->score;
    }

    bool storedFailLow(int beta, int depth) {
        HashHint hint = { 0, -MateScore, 0 };
        return probeCut(beta, depth, false, &hint) == ProbeFailLow;
    }
    bool storedFailHigh(int beta, int depth) {
        HashHint hint = { 0, -MateScore, 0 };
        return probeCut(beta, depth, false, &hint) == ProbeFailHigh;
    }
};

// A static score within 5 of beta fails high at once and leaves a lower bound; one point more
// and the node must search (the start position has no capture or check to try).
TEST_F(SearchTest, QuiesceStandsPatWithinFiveOfBeta) {
    setRoot(StartFen);
    int s = rootScore();

    EXPECT_EQ(quiesce(s + 5, 4, NeedEval), s + 5);
    EXPECT_EQ(nodes, 0u);
    EXPECT_TRUE(storedFailHigh(s + 5, 4));

    EXPECT_EQ(quiesce(s + 6, 4, NeedEval), s + 5);
    EXPECT_EQ(nodes, 0u);
    EXPECT_TRUE(storedFailLow(s + 6, 4));
}

// Far below beta, captures of small pieces are not even generated; a capture that gives check
// still comes from the check generator at depth 4 and up.
TEST_F(SearchTest, QuiesceNarrowsCaptureTargetsByTheGapToBeta) {
    struct Case {
        const char* fen;   // the white knight on e3 can take the piece on d5 for free
        int         gap;   // beta - static score
        int         depth;
        bool        searched;
    };
    const Case cases[] = {
        { "k7/8/8/3p4/8/4N3/7K/8 w - - 0 1", 250, 2, true  },
        { "k7/8/8/3p4/8/4N3/7K/8 w - - 0 1", 251, 2, false },
        { "k7/8/8/3n4/8/4N3/7K/8 w - - 0 1", 450, 2, true  },
        { "k7/8/8/3n4/8/4N3/7K/8 w - - 0 1", 451, 2, false },
        { "k7/8/8/3b4/8/4N3/7K/8 w - - 0 1", 451, 2, false },
        { "k7/8/8/3r4/8/4N3/7K/8 w - - 0 1", 650, 2, true  },
        { "k7/8/8/3r4/8/4N3/7K/8 w - - 0 1", 651, 2, false },
        { "k7/8/8/3q4/8/4N3/7K/8 w - - 0 1", 651, 2, true  },
        { "8/4k3/8/3p4/8/4N3/7K/8 w - - 0 1", 251, 2, false },
        { "8/4k3/8/3p4/8/4N3/7K/8 w - - 0 1", 251, 4, true  },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " gap " << c.gap << " depth " << c.depth);
        setRoot(c.fen);
        int s = rootScore();
        quiesce(s + c.gap, c.depth, NeedEval);
        EXPECT_EQ(nodes > 0, c.searched);
    }
}

// The root list's easy-move test asks about a beta beyond every score when it has no hash move;
// the failed test must not leave a bound that says the position is lost.
TEST_F(SearchTest, QuiesceKeepsAHopelessBetaOutOfTheTable) {
    setRoot(StartFen);
    rootScore();
    EXPECT_EQ(quiesce(151 + MateScore, 16, ProbeHash), 150 + MateScore);
    EXPECT_FALSE(storedFailLow(0, 16));
}

// Mate in n found from the root scores MateScore - (2n - 1) at every depth that sees it, for
// either side to move; a mated or stalemated side scores -MateScore or 0.
TEST_F(SearchTest, PvSearchScoresMatesAndStalematesExactly) {
    struct Case {
        const char* fen;
        int         plies;   // the search sees the line at 2 * plies + 16 and deeper
        int         score;
    };
    const Case cases[] = {
        { "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, MateScore - 1 },
        { "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, MateScore - 1 },
        { "k7/8/2K5/8/8/8/8/7R w - - 0 1", 3, MateScore - 3 },
        { "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 3, MateScore - 3 },
        { "r5k1/5Npp/8/8/2Q5/8/6PP/6K1 w - - 0 1", 5, MateScore - 5 },
        { "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 5, MateScore - 5 },
        { "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1, -MateScore },
        { "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, 0 },
        { "k7/P7/K7/8/8/8/8/8 b - - 0 1", 1, 0 },
    };
    for (const Case& c : cases) {
        for (int extra = 0; extra <= 4; extra += 2) {
            int depth = 2 * c.plies + Horizon + extra;
            SCOPED_TRACE(testing::Message() << c.fen << " depth " << depth);
            setRoot(c.fen);
            EXPECT_EQ(searchPv(-MateScore, MateScore, depth), c.score);
            EXPECT_EQ(current, StateStack);
        }
    }
}

// A position without a legal move and not in check is a draw, which reaches any beta up to 0:
// the zero-window search fails high there with move 0 and fails low above.
TEST_F(SearchTest, SearchZwSeesStalemateForBetaUpToZero) {
    setRoot("k7/P7/K7/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(searchZw(0, 30, ChildFlags), 0);
    EXPECT_EQ(current->bestMove, 0);
    EXPECT_TRUE(storedFailHigh(0, 30));
    setRoot("k7/P7/K7/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(searchZw(1, 30, ChildFlags), 0);
}

// A node at the last ply of the stack evaluates and returns, even when it is entered without
// the prologue (as a null-move child is): a move from there would write past the stack.
TEST_F(SearchTest, NodesAtTheLastPlyNeverMove) {
    setRoot("r1b2rk1/2qnppbp/2np2p1/ppp5/3PP3/P1P1BN1P/1PBN1PP1/R2Q1RK1 b - - 0 12");
    PositionState* last = StateStack + LastPly;
    *last   = StateStack[0];
    current = last;
    int s   = rootScore();
    EXPECT_EQ(searchZw(s - 100, 40, NeedEval | ProbeHash), s);
    EXPECT_EQ(quiesce(s + 100, 16, NeedEval), s);
    EXPECT_EQ(searchPv(s - 100, s + 100, 40), s);
    EXPECT_EQ(quiescePv(s - 100, s + 100, 16), s);
    EXPECT_EQ(nodes, 0u);
    EXPECT_EQ(current, last);
    current = StateStack;
}

// The same search twice from the same state visits the same nodes: nothing may depend on
// addresses, time or stale memory.
TEST_F(SearchTest, PvSearchIsDeterministic) {
    const char* fen = "r1b2rk1/2qnppbp/2np2p1/ppp5/3PP3/P1P1BN1P/1PBN1PP1/R2Q1RK1 b - - 0 12";
    setRoot(fen);
    int first      = searchPv(-MateScore, MateScore, 24);
    uint64_t count = nodes;
    setRoot(fen);
    EXPECT_EQ(searchPv(-MateScore, MateScore, 24), first);
    EXPECT_EQ(nodes, count);
    EXPECT_GT(count, 100u);
}

// Reduction in half plies of the count-th move at each depth, by move-number bracket.
TEST(LateMoveReduction, FollowsTheTableOfDepthAndMoveNumber) {
    const int brackets[6][2] = { { 4, 7 }, { 8, 15 }, { 16, 31 }, { 32, 63 }, { 64, 127 }, { 128, 240 } };
    struct Row { int from, to, r[6]; };
    const Row rows[] = {
        { 22, 29, { 2, 3, 4, 5, 6, 7 } },
        { 30, 30, { 2, 3, 4, 5, 6, 6 } },
        { 31, 31, { 2, 3, 4, 5, 5, 5 } },
        { 32, 32, { 2, 3, 4, 4, 4, 4 } },
        { 33, 33, { 2, 3, 3, 3, 3, 3 } },
        { 34, 36, { 2, 2, 2, 2, 2, 2 } },
        { 37, 80, { 2, 3, 4, 5, 6, 7 } },
    };
    for (const Row& row : rows)
        for (int depth = row.from; depth <= row.to; depth++)
            for (int b = 0; b < 6; b++)
                for (int count : brackets[b]) {
                    SCOPED_TRACE(testing::Message() << "depth " << depth << " count " << count);
                    EXPECT_EQ(lateMoveReduction(depth, count), row.r[b]);
                }
}

// The white knight on e4 is threatened. A move answers when it takes the knight away or brings
// a new defender: pawn, knight, or a slider on one of the knight's lines with a gap between.
TEST_F(SearchTest, ThreatAnswerRecognisesNewDefenders) {
    struct Case {
        const char* fen;
        const char* move;
        bool        threatened;
        bool        answers;
    };
    const char* board1 = "k7/8/8/8/4N3/8/P2P3R/1N3B1K w - - 0 1";
    const Case cases[] = {
        { board1, "d2d3", false, false },
        { board1, "e4c5", true,  true  },
        { board1, "d2d3", true,  true  },
        { board1, "a2a3", true,  false },
        { board1, "b1c3", true,  true  },
        { board1, "b1a3", true,  false },
        { board1, "h2e2", true,  true  },
        { board1, "f1g2", true,  true  },
        { board1, "f1e2", true,  false },
        { board1, "h1g1", true,  false },
        { "k7/8/8/8/4N3/4P3/7R/7K w - - 0 1", "h2e2", true, false },   // blocked by the pawn
        { "k7/8/8/8/4N3/8/8/4R2K w - - 0 1",  "e1e2", true, false },   // defended already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " " << c.move);
        setRoot(c.fen);
        Move m = parseMove(c.move);
        ASSERT_NE(m, 0);
        EXPECT_EQ(threatAnswer(m, c.threatened ? squareBit(E4) : 0), c.answers);
    }
}

}  // namespace
