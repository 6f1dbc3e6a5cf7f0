// The worker: a reset one is as new, and the root copy puts back what a search abandoned deep
// in the tree.
#include <gtest/gtest.h>
#include <cstring>
#include "board/makemove.h"
#include "board/setup.h"
#include "board/worker.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

struct WorkerTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        resetWorker(worker);
        newGame();
    }
};

// A worker left anywhere (deep in a line, counters and tables written) comes back fresh: on
// record 0, nothing counted, no keys, the pawn slot at the start of its own table, disarmed.
TEST_F(WorkerTest, ResetGivesAFreshWorker) {
    ASSERT_TRUE(setupFromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    makeMove(makeMoveCode(F1, B5));
    makeMove(makeMoveCode(G8, F6));
    worker->pollDue          = 77;
    worker->History[3][9]    = 0x505;
    worker->PvLine[0]        = 123;
    worker->pvCount          = 4;
    worker->returnArmed      = 1;
    worker->rootMovesBegun   = 6;
    worker->PawnHash[5].key  = 99;

    resetWorker(worker);
    EXPECT_EQ(worker->current, worker->StateStack);
    EXPECT_EQ(worker->pawnEntry, worker->PawnHash);
    EXPECT_EQ(worker->nodes | worker->pollDue, 0u);
    EXPECT_EQ(worker->gamePly | worker->pvCount | worker->returnArmed | int(worker->rootMovesBegun), 0);
    EXPECT_EQ(worker->History[3][9] | worker->PvLine[0], 0);
    EXPECT_EQ(worker->PawnHash[5].key, 0u);
    EXPECT_EQ(worker->StateStack[1].key | worker->StateStack[2].key | worker->KeyHistory[2], 0u);
    EXPECT_EQ(occupancy(), 0u);
}

// saveRoot keeps the root; restoreRoot brings it back from any depth, with current on record 0,
// however far the board, the root record and gamePly were taken meanwhile.
TEST_F(WorkerTest, RootCopyPutsBackTheRootFromDeepInTheTree) {
    ASSERT_TRUE(setupFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    const Board         board   = worker->board;
    const PositionState root    = worker->StateStack[0];
    const int32_t       gamePly = worker->gamePly;
    saveRoot();

    makeMove(makeMoveCode(E1, G1, MoveCastle));
    makeMove(makeMoveCode(B4, C3));
    makeMove(makeMoveCode(E5, F7));
    worker->StateStack[0].score = 321;
    ASSERT_NE(worker->current, worker->StateStack);

    restoreRoot();
    EXPECT_EQ(worker->current, worker->StateStack);
    EXPECT_EQ(worker->gamePly, gamePly);
    EXPECT_EQ(memcmp(&worker->board, &board, sizeof board), 0);
    EXPECT_EQ(memcmp(&worker->StateStack[0], &root, sizeof root), 0);
}

}  // namespace
