// Long random games: after every move and null move the incremental state equals a fresh
// computation, and taking the moves back restores the board and the parent record exactly.
#include <gtest/gtest.h>
#include <cstring>
#include "board/attacks.h"
#include "eval/material.h"
#include "tests/fresh_state.h"
#include "tests/legal_moves.h"
#include "uci/loop.h"

namespace {

using namespace testmoves;

struct ConsistencyTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override { newGame(); }
};

// Castling rights only survive while their king and rook stand at home.
int homeRights() {
    const uint8_t* sq = board.squares;
    int rights = 0;
    if (sq[E1] == WhiteKing && sq[H1] == WhiteRook) rights |= CastleWhiteShort;
    if (sq[E1] == WhiteKing && sq[A1] == WhiteRook) rights |= CastleWhiteLong;
    if (sq[E8] == BlackKing && sq[H8] == BlackRook) rights |= CastleBlackShort;
    if (sq[E8] == BlackKing && sq[A8] == BlackRook) rights |= CastleBlackLong;
    return rights;
}

// The e.p. square after the move that led here: set exactly when that move was a double push
// and a pawn of the side to move stands beside the pawn that made it.
int expectedEpSquare(Move last) {
    if (!last) return 0;
    const int to = moveTo(last), from = moveFrom(last);
    if (board.squares[to] != WhitePawn + (current->turn ^ 1) || (from ^ to) != 16) return 0;
    const int us = WhitePawn + current->turn;
    const bool beside = (fileOf(to) > 0 && board.squares[to - 1] == us) || (fileOf(to) < 7 && board.squares[to + 1] == us);
    return beside ? (from + to) / 2 : 0;
}

struct Tally {
    long nodes = 0, overflowNodes = 0, nullMoves = 0, promotions = 0;
};

// Compares the current record with a computation from the bare board. last is the move that led
// here (0 after a null move); at a position set up from a FEN the e.p. square is the FEN's own.
void expectFresh(Move last, Tally& tally, const std::string& where, bool fromFen = false) {
    const PositionState& fresh = freshState();
    ASSERT_TRUE(sameIncrementalFields(fresh)) << where;
    ASSERT_EQ(current->castleRights & ~homeRights(), 0) << where;
    if (!fromFen) {
        ASSERT_EQ(current->epSquare, expectedEpSquare(last)) << where;
    }
    for (Bitboard b = occupancy(); b; ) {
        int s = popLsb(b), p = board.squares[s];
        if (p >= WhiteLightBishop && p < WhiteKing) {
            ASSERT_EQ(current->attacks[s], fresh.attacks[s]) << where << " slider " << s;
        }
    }
    ++tally.nodes;
    tally.overflowNodes += (current->materialIndex & MaterialOverflow) != 0;
}

// A random walk below the current node, checked at every step and taken back step by step.
void excursion(std::mt19937_64& rng, int depth, Tally& tally, const std::string& where) {
    if (depth == 0 || currentPly() >= MaxPly - 2) return;
    const Board boardBefore = board;
    const PositionState recordBefore = *current;
    std::vector<Move> legal = legalMoves();
    const bool nullMove = !sideToMoveInCheck() && rng() % 5 == 0;
    if (legal.empty() && !nullMove) return;
    Move m = nullMove ? Move(0) : legal[rng() % legal.size()];
    if (nullMove) {
        makeNullMove();
        ++tally.nullMoves;
    } else
        makeMove(m);
    tally.promotions += isPromotion(m);
    freshMaps();
    expectFresh(m, tally, where + " " + (nullMove ? "null" : moveText(m)));
    if (::testing::Test::HasFatalFailure()) return;
    excursion(rng, depth - 1, tally, where + " " + (nullMove ? "null" : moveText(m)));
    if (nullMove)
        unmakeNullMove();
    else
        unmakeMove(m);
    freshMaps();
    ASSERT_EQ(memcmp(&board, &boardBefore, sizeof board), 0) << where << " undoing " << moveText(m);
    ASSERT_EQ(memcmp(current, &recordBefore, sizeof recordBefore), 0) << where << " parent record changed";
}

TEST_F(ConsistencyTest, RandomGamesKeepEveryDerivedFieldExact) {
    std::mt19937_64 rng(20240611);
    Tally tally;
    long trunkPlies = 0;
    for (int round = 0; round < 2; ++round)
        for (const std::string& start : variedStarts()) {
            ASSERT_TRUE(setupFromFen(start.c_str())) << start;
            freshMaps();
            Move last = 0;
            for (int ply = 0; ply < 400; ++ply) {
                std::string where = start + " ply " + std::to_string(ply);
                expectFresh(last, tally, where, ply == 0);
                excursion(rng, 1 + int(rng() % 8), tally, where);
                if (HasFatalFailure()) return;
                std::vector<Move> legal = legalMoves();
                if (legal.empty()) break;
                last = legal[rng() % legal.size()];
                playIfLegal(last);
                tally.promotions += isPromotion(last);
                ++trunkPlies;
                // The stack holds 128 plies: go on from record 0, as the command loop does.
                StateStack[0] = *current;
                current = StateStack;
                gamePly = 0;
                KeyHistory[0] = current->key;
            }
        }
    EXPECT_GT(trunkPlies, 5000);
    EXPECT_GT(tally.overflowNodes, 100);
    EXPECT_GT(tally.nullMoves, 1000);
    EXPECT_GT(tally.promotions, 100);
}

}  // namespace
