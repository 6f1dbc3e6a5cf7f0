// The PV search: exact mate and stalemate scores, and the same nodes on every run.
#include <gtest/gtest.h>
#include "search/pvsearch.h"
#include "tests/support/search_root.h"

namespace {

using PvSearchTest = support::SearchRootTest;

// Mate in n found from the root scores MateScore - (2n - 1) at every depth that sees it, for
// either side to move; a mated or stalemated side scores -MateScore or 0.
TEST_F(PvSearchTest, PvSearchScoresMatesAndStalematesExactly) {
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
            EXPECT_EQ(pos->current, pos->states);
        }
    }
}

// The same search twice from the same state visits the same nodes: nothing may depend on
// addresses, time or stale memory.
TEST_F(PvSearchTest, PvSearchIsDeterministic) {
    const char* fen = "r1b2rk1/2qnppbp/2np2p1/ppp5/3PP3/P1P1BN1P/1PBN1PP1/R2Q1RK1 b - - 0 12";
    setRoot(fen);
    int first      = searchPv(-MateScore, MateScore, 24);
    uint64_t count = cells->nodes;
    setRoot(fen);
    EXPECT_EQ(searchPv(-MateScore, MateScore, 24), first);
    EXPECT_EQ(cells->nodes, count);
    EXPECT_GT(count, 100u);
}

}  // namespace
