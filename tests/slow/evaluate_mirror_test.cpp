// tests/slow/evaluate_mirror_test.cpp: the colour-mirror check over a large position set
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "board/makemove.h"
#include "board/movegen.h"
#include "tests/support/eval_positions.h"
#include "tests/support/legal_moves.h"
#include "tests/support/mirror.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct EvaluateMirror : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
};

// A position met in play, with the score the evaluation gave it there (after make-move
// had carried the piece-square sum, the material index and the slider sets).
struct Visited {
    std::string fen;
    int         score;
};

// The legal moves of the current position: each pseudo-legal move is made, and kept when
// the evaluated child shows the mover's king unattacked. Leaves the position's maps current.
int legalMoves(Move* out) {
    evaluate();
    const PositionState* st = pos->current;
    const int us = st->turn;
    const bool inCheck = (us == White ? st->blackAttacks : st->whiteAttacks) & pos->board.bitboards[WhiteKing + us];
    ScoredMove list[MaxMoves];
    ScoredMove* end;
    if (inCheck)
        end = generateEvasions(list);
    else
        end = generateQuiets(generateCaptures(pos->board.bitboards[us ^ 1] & ~pos->board.bitboards[BlackKing - us], list));
    int n = 0;
    for (ScoredMove* m = list; m < end; m++) {
        Move move = Move(*m);
        makeMove(move);
        evaluate();
        const Bitboard enemyMap = us == White ? pos->current->blackAttacks : pos->current->whiteAttacks;
        if (!(enemyMap & pos->board.bitboards[WhiteKing + us])) out[n++] = move;
        unmakeMove(move);
    }
    return n;
}

void perftWalk(int depth, std::vector<Visited>& seen) {
    Move moves[MaxMoves];
    int n = legalMoves(moves);
    seen.push_back({ currentFen(), pos->current->score });
    if (!depth) return;
    for (int i = 0; i < n; i++) {
        makeMove(moves[i]);
        perftWalk(depth - 1, seen);
        unmakeMove(moves[i]);
    }
}

// Every visited position: the mirror agrees, and set-up from its FEN scores what play did.
void checkAll(const std::vector<Visited>& seen) {
    int failures = 0;
    for (const Visited& v : seen) {
        std::string why = checkMirror(v.fen);
        if (why.empty()) {
            setupFromFen(v.fen.c_str());
            evaluate();
            if (pos->current->score != v.score)
                why = "set-up scores " + std::to_string(pos->current->score) + ", play scored " + std::to_string(v.score);
        }
        EXPECT_EQ(why, "") << v.fen;
        if (!why.empty() && ++failures == 10) return;
    }
}

TEST_F(EvaluateMirror, RandomBoards) {
    expectRandomMirrors(20240601, 1000000, 0);
}

TEST_F(EvaluateMirror, RandomGames) {
    std::vector<Visited> seen;
    uint64_t state = 99;
    const int fenCount = int(sizeof EvalFens / sizeof EvalFens[0]);
    for (int game = 0; game < 2000; game++) {
        ASSERT_TRUE(setupFromFen(game % 2 ? StartFen : EvalFens[game / 2 % fenCount]));
        for (int ply = 0; ply < 400 && pos->current->fifty < 100; ply++) {
            Move moves[MaxMoves];
            int n = legalMoves(moves);
            seen.push_back({ currentFen(), pos->current->score });
            if (!n) break;
            makeMove(moves[nextRandom(state) % n]);
            pos->states[0] = *pos->current;   // keep the game at the root, as the position command does
            pos->current = pos->states;
        }
    }
    EXPECT_GT(seen.size(), 100000u);
    checkAll(seen);
}

TEST_F(EvaluateMirror, PerftWalks) {
    const struct { const char* fen; int depth; } walks[] = {
        { StartFen, 3 },
        { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3 },
        { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4 },
        { "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3 },
        { "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3 },
    };
    std::vector<Visited> seen;
    for (const auto& w : walks) {
        ASSERT_TRUE(setupFromFen(w.fen));
        perftWalk(w.depth, seen);
    }
    EXPECT_GT(seen.size(), 200000u);
    checkAll(seen);
}

}  // namespace
