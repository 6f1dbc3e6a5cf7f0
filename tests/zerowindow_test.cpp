// The zero-window search: the stalemate rule, late-move reductions and threat answers.
#include <gtest/gtest.h>
#include "search/zerowindow.h"
#include "tests/support/search_root.h"

namespace {

using ZeroWindowTest = support::SearchRootTest;

// A position without a legal move and not in check is a draw, which reaches any beta up to 0:
// the zero-window search fails high there with move 0 and fails low above.
TEST_F(ZeroWindowTest, SearchZwSeesStalemateForBetaUpToZero) {
    setRoot("k7/P7/K7/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(searchZw(0, 30, ChildFlags), 0);
    EXPECT_EQ(pos->current->bestMove, 0);
    EXPECT_TRUE(storedFailHigh(0, 30));
    setRoot("k7/P7/K7/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(searchZw(1, 30, ChildFlags), 0);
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
TEST_F(ZeroWindowTest, ThreatAnswerRecognisesNewDefenders) {
    struct Case {
        const char* fen;
        const char* move;
        bool        threatened;
        bool        answers;
    };
    const char* board1 = "k7/8/8/8/4N3/8/P2P3R/1N3B1K w - - 0 1";
    // clang-format off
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
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " " << c.move);
        setRoot(c.fen);
        Move m = parseMove(c.move);
        ASSERT_NE(m, 0);
        EXPECT_EQ(threatAnswer(m, c.threatened ? squareBit(E4) : 0), c.answers);
    }
}

}  // namespace
