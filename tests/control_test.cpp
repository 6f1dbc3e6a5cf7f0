// The state the search shares with the command loop: what each reset scope gives back.
#include <gtest/gtest.h>
#include "base/build.h"
#include "search/control.h"

namespace {

// Every field away from its start-up value.
void disturbControl() {
    searching = 1; stopRequested = 1; multiPv = 5;
    halfPly = true; aspiration = false; extendedInfo = BasicBuild;
    untimed = 0; softLimit = 7; hardLimit = 8; startTime = 9; iterationTime = 10;
    completedDepth = 20; maxDepth = 30; searchMovesOnly = 1; searchMoveCount = 3;
    searchReturnArmed = 1; pollDue = 11; delayedOutput[0] = 'x';
    nodeLimit = 12; mateLimit = 13; moveTime = 14; clockGiven = 1; ponderPending = 1;
    infiniteSearch = 1; stopCommanded = 1; resultHeld = 1; searchLines = 4;
}

// A "go" starts from fresh limits but keeps what the last search learnt about the clock and
// the options; a new game also idles the search but keeps the options (MultiPV among them);
// start-up resets the options too.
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
        EXPECT_EQ(untimed, 1);
        EXPECT_EQ(softLimit | hardLimit | stopRequested | searchMovesOnly | searchMoveCount, 0);
        EXPECT_EQ(maxDepth, DepthUnset);
        EXPECT_EQ(nodeLimit | uint64_t(mateLimit | moveTime | clockGiven), 0u);
        EXPECT_EQ(ponderPending | infiniteSearch | stopCommanded, 0);

        EXPECT_EQ(searching == 0, c.game);
        EXPECT_EQ(multiPv == 1 && searchLines == 1 && resultHeld == 0, c.startUp);
        EXPECT_EQ(iterationTime == 0, c.game);
        EXPECT_EQ(completedDepth == DepthUnset, c.game);

        EXPECT_EQ(!halfPly && aspiration && extendedInfo == !BasicBuild, c.startUp);
        EXPECT_EQ(startTime == 0 && searchReturnArmed == 0, c.startUp);
        EXPECT_EQ(pollDue == 0 && delayedOutput[0] == 0, c.startUp);
    }
    resetSearchControl(ControlReset::StartUp);
}

}  // namespace
