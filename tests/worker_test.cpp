// The worker: a reset one is as new, and the root copy puts back what a search abandoned deep
// in the tree.
#include <gtest/gtest.h>
#include <cstring>
#include "board/makemove.h"
#include "board/setup.h"
#include "search/searcher.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

struct WorkerTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        resetSearcher(searcher);
        newGame();
    }
};

// A worker left anywhere (deep in a line, counters and tables written) comes back fresh: on
// record 0, nothing counted, no keys, the pawn slot at the start of its own table, disarmed.
TEST_F(WorkerTest, ResetGivesAFreshWorker) {
    ASSERT_TRUE(setupFromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    makeMove(makeMoveCode(F1, B5));
    makeMove(makeMoveCode(G8, F6));
    searcher->pollDue          = 77;
    cells->history[3][9]    = 0x505;
    searcher->pvLine[0]        = 123;
    searcher->pvCount          = 4;
    searcher->returnArmed      = 1;
    searcher->rootMovesBegun   = 6;
    cells->pawnHash[5].key  = 99;

    resetSearcher(searcher);
    EXPECT_EQ(pos->current, pos->states);
    EXPECT_EQ(cells->pawnEntry, cells->pawnHash);
    EXPECT_EQ(cells->nodes | searcher->pollDue, 0u);
    EXPECT_EQ(pos->gamePly | searcher->pvCount | searcher->returnArmed | int(searcher->rootMovesBegun), 0);
    EXPECT_EQ(cells->history[3][9] | searcher->pvLine[0], 0);
    EXPECT_EQ(cells->pawnHash[5].key, 0u);
    EXPECT_EQ(pos->states[1].key | pos->states[2].key | pos->keyHistory[2], 0u);
    EXPECT_EQ(occupancy(), 0u);
}

// saveRoot keeps the root; restoreRoot brings it back from any depth, with current on record 0,
// however far the board, the root record and gamePly were taken meanwhile.
TEST_F(WorkerTest, RootCopyPutsBackTheRootFromDeepInTheTree) {
    ASSERT_TRUE(setupFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    const Board         board   = pos->board;
    const PositionState root    = pos->states[0];
    const int32_t       gamePly = pos->gamePly;
    saveRoot();

    makeMove(makeMoveCode(E1, G1, MoveCastle));
    makeMove(makeMoveCode(B4, C3));
    makeMove(makeMoveCode(E5, F7));
    pos->states[0].score = 321;
    ASSERT_NE(pos->current, pos->states);

    restoreRoot();
    EXPECT_EQ(pos->current, pos->states);
    EXPECT_EQ(pos->gamePly, gamePly);
    EXPECT_EQ(memcmp(&pos->board, &board, sizeof board), 0);
    EXPECT_EQ(memcmp(&pos->states[0], &root, sizeof root), 0);
}

}  // namespace
