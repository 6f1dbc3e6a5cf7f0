// Quiescence: stand pat, the capture targets narrowed by the gap to beta, and the bound a
// hopeless beta leaves.
#include <gtest/gtest.h>
#include "search/quiesce.h"
#include "tests/support/search_root.h"

namespace {

using QuiesceTest = support::SearchRootTest;

// A static score within 5 of beta fails high at once and leaves a lower bound; one point more
// and the node must search (the start position has no capture or check to try).
TEST_F(QuiesceTest, QuiesceStandsPatWithinFiveOfBeta) {
    setRoot(StartFen);
    int s = rootScore();

    EXPECT_EQ(quiesce(s + 5, 4, NeedEval), s + 5);
    EXPECT_EQ(cells->nodes, 0u);
    EXPECT_TRUE(storedFailHigh(s + 5, 4));

    EXPECT_EQ(quiesce(s + 6, 4, NeedEval), s + 5);
    EXPECT_EQ(cells->nodes, 0u);
    EXPECT_TRUE(storedFailLow(s + 6, 4));
}

// Far below beta, captures of small pieces are not even generated; a capture that gives check
// still comes from the check generator at depth 4 and up.
TEST_F(QuiesceTest, QuiesceNarrowsCaptureTargetsByTheGapToBeta) {
    struct Case {
        const char* fen;   // the white knight on e3 can take the piece on d5 for free
        int         gap;   // beta - static score
        int         depth;
        bool        searched;
    };
    // clang-format off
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
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " gap " << c.gap << " depth " << c.depth);
        setRoot(c.fen);
        int s = rootScore();
        quiesce(s + c.gap, c.depth, NeedEval);
        EXPECT_EQ(cells->nodes > 0, c.searched);
    }
}

// The root list's easy-move test asks about a beta beyond every score when it has no hash move;
// the failed test must not leave a bound that says the position is lost.
TEST_F(QuiesceTest, QuiesceKeepsAHopelessBetaOutOfTheTable) {
    setRoot(StartFen);
    rootScore();
    EXPECT_EQ(quiesce(151 + MateScore, 16, ProbeHash), 150 + MateScore);
    EXPECT_FALSE(storedFailLow(0, 16));
}

}  // namespace
