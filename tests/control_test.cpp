// The state the search shares with the command loop: what each reset scope gives back.
#include <gtest/gtest.h>
#include "search/control.h"

namespace {

// Every field of the records away from its start-up value.
void disturbControl() {
    limits.untimed = 0;
    limits.softLimit = 7;
    limits.hardLimit = 8;
    limits.maxDepth = 30;
    limits.searchMovesOnly = 1;
    limits.searchMoveCount = 3;
    limits.searchMoves[0] = 99;
    limits.nodeLimit = 12;
    limits.mateLimit = 13;
    limits.moveTime = 14;
    limits.moveDeadline = 15;
    limits.clockGiven = 1;
    limits.ponderPending = 1;
    limits.infiniteSearch = 1;

    signals.stopRequested = 1;
    signals.stopCommanded = 1;

    rootResult.startTime = 9;
    rootResult.bestMove = 17;
    rootResult.bestScore = 18;
    rootResult.iterationTime = 10;
    rootResult.completedDepth = 20;
    rootResult.lines = 4;
    rootResult.multiPvList[0] = 21;
}

// A search or a count starts from fresh limits and no stop signal but keeps what the last
// search learnt about the clock; a new game forgets that; start-up clears the rest.
TEST(ControlTest, EachScopeResetsItsFieldsAndThoseOfTheNarrowerScopes) {
    struct Case {
        ControlReset scope;
        bool         game;
        bool         startUp;
    };
    // clang-format off
    const Case cases[] = {
        { ControlReset::GoLimits, false, false },
        { ControlReset::NewGame,  true,  false },
        { ControlReset::StartUp,  true,  true  },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scope " << int(c.scope));
        disturbControl();
        resetSearchControl(c.scope);
        EXPECT_EQ(limits.untimed, 1);
        EXPECT_EQ(limits.softLimit | limits.hardLimit | limits.searchMovesOnly | limits.searchMoveCount, 0);
        EXPECT_EQ(limits.maxDepth, DepthUnset);
        EXPECT_EQ(limits.nodeLimit | uint64_t(limits.mateLimit | limits.moveTime | limits.clockGiven), 0u);
        EXPECT_EQ(limits.ponderPending | limits.infiniteSearch, 0);
        EXPECT_EQ(signals.stopRequested | signals.stopCommanded, 0);

        EXPECT_EQ(rootResult.iterationTime == 0, c.game);
        EXPECT_EQ(rootResult.completedDepth == DepthUnset, c.game);

        EXPECT_EQ(rootResult.startTime == 0 && rootResult.lines == 1, c.startUp);
        EXPECT_EQ(rootResult.bestMove == 0 && rootResult.bestScore == 0 && rootResult.multiPvList[0] == 0,
                  c.startUp);
    }
    resetSearchControl(ControlReset::StartUp);
}

}  // namespace
