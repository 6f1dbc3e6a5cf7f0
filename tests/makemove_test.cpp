// Make, unmake and null move: incremental state against a fresh computation, and exact
// restoration of the board, move by move and over long random games.
#include <gtest/gtest.h>
#include <cstring>
#include "board/attacks.h"
#include "board/makemove.h"
#include "board/setup.h"
#include "eval/material.h"
#include "tests/support/fresh_state.h"
#include "tests/support/legal_moves.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct MakeMoveTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override { newGame(); }
};

// The current record's derived fields must be what a set-up from scratch gives, and the
// board's bitboards must agree with its squares.
void expectConsistent(const char* what) {
    const PositionState& fresh = freshState();
    EXPECT_TRUE(sameIncrementalFields(fresh)) << what;
    Bitboard sides[2] = { 0, 0 };
    for (int s = 0; s < 64; s++) {
        int p = pos->board.squares[s];
        for (int code = 2; code < 16; code++) {
            ASSERT_EQ((pos->board.bitboards[code] >> s) & 1, unsigned(p == code)) << what << " square " << s;
        }
        if (p) sides[p & 1] |= squareBit(s);
        if (p >= WhiteLightBishop && p <= BlackQueen) {
            EXPECT_EQ(pos->current->attacks[s], fresh.attacks[s]) << what << " slider on " << s;
        }
    }
    EXPECT_EQ(pos->board.bitboards[White], sides[White]) << what;
    EXPECT_EQ(pos->board.bitboards[Black], sides[Black]) << what;
}

struct MoveCase {
    const char* fen;
    const char* move;
    int         captured;
    int         castleRights;   // after the move
    int         epSquare;       // after the move
    int         fifty;          // after the move, from a root with fifty 0
};

// One case per kind of move, with sliders about so that carried and recomputed attack
// sets both get exercised.
// clang-format off
const MoveCase Moves[] = {
    { StartFen,                                                      "g1f3",  0,          15, 0,  1 },
    { StartFen,                                                      "e2e4",  0,          15, 0,  0 },
    { "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  "e2e4",  0,          15, E3, 0 },
    { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",  "d7d5",  0,          15, 0,  0 },
    { "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "e4d5", BlackPawn,  15, 0,  0 },
    { "rnb1kbnr/pppp1ppp/8/4p3/4P2q/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "h4f2", WhitePawn, 15, 0,  0 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1", "e1g1", 0, 10, 0, 0 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1", "e1c1", 0, 10, 0, 0 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R b KQkq - 0 1", "e8g8", 0, 5,  0, 0 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R b KQkq - 0 1", "e8c8", 0, 5,  0, 0 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1", "e1f1", 0, 10, 0, 1 },
    { "r3k2r/pppq1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1", "a1b1", 0, 11, 0, 1 },
    { "r3k2r/6P1/8/8/8/8/8/R3K2R w KQkq - 0 1",                      "g7h8q", BlackRook, 13, 0, 0 },
    { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",                        "h1h8",  BlackRook,  12, 0, 0 },
    { "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",                        "a8a1",  WhiteRook,  3,  0, 0 },
    { "r3k3/1b4b1/8/3pP3/8/8/8/R3K2Q w Qq d6 0 1",                   "e5d6",  0,          12, 0, 0 },
    { "4k3/8/8/1Q6/3pP3/8/8/R3K3 b Q e3 0 1",                        "d4e3",  0,          4,  0, 0 },
    { "1n4k1/4P3/8/8/1b6/8/8/4K2R w K - 0 1",                        "e7e8q", 0,          1,  0, 0 },
    { "1n4k1/4P3/8/8/1b6/8/8/4K2R w K - 0 1",                        "e7e8r", 0,          1,  0, 0 },
    { "1n4k1/4P3/8/8/1b6/8/8/4K2R w K - 0 1",                        "e7e8b", 0,          1,  0, 0 },
    { "1n4k1/4P3/8/8/1b6/8/8/4K2R w K - 0 1",                        "e7d8b", 0,          1,  0, 0 },
    { "1n4k1/4P3/8/8/1b6/8/8/4K2R w K - 0 1",                        "e7e8n", 0,          1,  0, 0 },
    { "1n4k1/P3P3/8/8/1b6/8/8/4K2R w K - 0 1",                       "a7b8n", BlackKnight, 1, 0, 0 },
    { "1n4k1/P3P3/8/8/1b6/8/8/4K2R w K - 0 1",                       "a7b8b", BlackKnight, 1, 0, 0 },
    { "4k3/8/8/8/1B6/8/p7/1R2K3 b - - 0 1",                          "a2b1q", WhiteRook,  0, 0, 0 },
    { "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1",                            "a2a1n", 0,          0, 0, 0 },
    { "4k3/8/8/3q4/8/8/8/Q3K2B b - - 0 1",                           "d5a2",  0,          0, 0, 1 },
    { "4k3/8/8/3q4/8/8/8/Q3K2B b - - 0 1",                           "d5h1",  WhiteLightBishop, 0, 0, 0 },
};
// clang-format on

TEST_F(MakeMoveTest, EveryKindOfMoveIsMadeAndUnmadeExactly) {
    static Board         boardBefore;
    static PositionState rootBefore;
    for (const MoveCase& c : Moves) {
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        const Move move = parseMove(c.move);
        ASSERT_NE(move, 0) << c.move;
        boardBefore = pos->board;
        rootBefore  = pos->states[0];
        const uint64_t nodesBefore = cells->nodes;

        makeMove(move);
        std::string what = std::string(c.fen) + " " + c.move;
        ASSERT_EQ(pos->current, pos->states + 1) << what;
        EXPECT_EQ(pos->gamePly, 1) << what;
        EXPECT_EQ(cells->nodes, nodesBefore + 1) << what;
        EXPECT_EQ(pos->current->turn, rootBefore.turn ^ 1) << what;
        EXPECT_EQ(pos->current->captured, c.captured) << what;
        EXPECT_EQ(pos->current->castleRights, c.castleRights) << what;
        EXPECT_EQ(pos->current->epSquare, c.epSquare) << what;
        EXPECT_EQ(pos->current->fifty, c.fifty) << what;
        expectConsistent(what.c_str());

        unmakeMove(move);
        EXPECT_EQ(pos->current, pos->states) << what;
        EXPECT_EQ(pos->gamePly, 0) << what;
        EXPECT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0) << what;
        EXPECT_EQ(memcmp(&pos->states[0], &rootBefore, sizeof rootBefore), 0) << what;
    }
}

TEST_F(MakeMoveTest, PromotedBishopsTakeTheCodeOfTheirSquare) {
    ASSERT_TRUE(setupFromFen("1n4k1/P3P3/8/8/8/8/8/4K3 w - - 0 1"));
    makeMove(parseMove("e7e8b"));
    EXPECT_EQ(pos->board.squares[E8], WhiteLightBishop);
    unmakeMove(parseMove("e7e8b"));
    makeMove(parseMove("a7b8b"));
    EXPECT_EQ(pos->board.squares[B8], WhiteDarkBishop);
    unmakeMove(parseMove("a7b8b"));
    makeMove(parseMove("e7d8b"));
    EXPECT_EQ(pos->board.squares[D8], WhiteDarkBishop);
    EXPECT_EQ(pos->board.bitboards[WhiteDarkBishop], squareBit(D8));
    expectConsistent("bishop promotion");
}

struct OverflowCase {
    const char* fen;
    const char* moves;      // played in order, space separated
    bool        overflow;   // flag after the last move
};

// The material table holds two knights, rooks and queens and one bishop per square colour
// for each side; a promotion past that sets the flag, and a capture that brings every
// count back clears it.
TEST_F(MakeMoveTest, MaterialOverflowFollowsTheCounts) {
    // clang-format off
    const OverflowCase cases[] = {
        { "6k1/P7/8/8/8/8/8/N3K3 w - - 0 1",         "a7a8n",           false },   // second knight
        { "6k1/P7/8/8/8/8/8/NN2K3 w - - 0 1",        "a7a8n",           true },    // third knight
        { "6k1/P7/8/8/8/8/8/1B2K3 w - - 0 1",        "a7a8b",           true },    // second light bishop
        { "6k1/P7/8/8/8/8/8/2B1K3 w - - 0 1",        "a7a8b",           false },   // a8 is light, c1 dark
        { "6k1/P7/8/8/8/8/8/R3K2R w - - 0 1",        "a7a8r",           true },
        { "6k1/P7/8/8/8/8/8/Q3K3 w - - 0 1",         "a7a8q",           false },
        { "r5k1/4P3/8/8/8/8/8/QQ2K3 w - - 0 1",      "e7e8q",           true },    // third queen
        { "r5k1/4P3/8/8/8/8/8/QQ2K3 w - - 0 1",      "e7e8q a8e8",      false },   // and taken again
        { "1r2k3/8/8/8/8/8/8/QQQ1KNNN b - - 0 1",    "b8b1",            true },    // still three knights
        { "1r2k3/8/8/8/8/8/8/QQQ1KN1N b - - 0 1",    "b8b2 a1a2 b2a2",  false },   // quiet moves first
        { "1r2k3/p7/8/8/8/8/P7/QQQ1K3 w - - 0 1",    "a2a4 b8b7",       true },
        // a pawn takes the third queen: the recount clears the flag, the promotion may set it again
        { "4k3/8/8/8/8/1nn5/1p6/QQQ1K3 b - - 0 1",   "b2a1n",           true },
        { "4k3/8/8/8/8/1nn5/1p6/QQQ1K3 b - - 0 1",   "b2a1b",           false },
    };
    // clang-format on
    for (const OverflowCase& c : cases) {
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        char text[8];
        for (const char* p = c.moves; *p; ) {
            int n = 0;
            while (*p && *p != ' ' && n < 7) text[n++] = *p++;
            text[n] = 0;
            while (*p == ' ') p++;
            Move m = parseMove(text);
            ASSERT_NE(m, 0) << text;
            makeMove(m);
            expectConsistent(text);
        }
        EXPECT_EQ((pos->current->materialIndex & MaterialOverflow) != 0, c.overflow) << c.fen << " " << c.moves;
    }
}

TEST_F(MakeMoveTest, CastlingRightsAndTheirKeyTerm) {
    ASSERT_TRUE(setupFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    const uint64_t before = pos->current->key;
    makeMove(parseMove("e1e2"));
    EXPECT_EQ(pos->current->castleRights, CastleBlackShort | CastleBlackLong);
    EXPECT_EQ(pos->current->key ^ before,
              CastleKeys[15] ^ CastleKeys[10] ^ PieceKeys[WhiteKing][E1] ^ PieceKeys[WhiteKing][E2] ^ SideKey);
    unmakeMove(parseMove("e1e2"));
    makeMove(parseMove("h1h8"));
    EXPECT_EQ(pos->current->castleRights, CastleWhiteLong | CastleBlackLong);
}

TEST_F(MakeMoveTest, DoublePushSetsTheEnPassantSquareOnlyWhenItCanBeUsed) {
    ASSERT_TRUE(setupFromFen(StartFen));
    const uint64_t start = pos->current->key;
    makeMove(parseMove("e2e4"));
    EXPECT_EQ(pos->current->epSquare, 0);
    EXPECT_EQ(pos->current->key, start ^ PieceKeys[WhitePawn][E2] ^ PieceKeys[WhitePawn][E4] ^ SideKey);
    makeMove(parseMove("d7d5"));
    EXPECT_EQ(pos->current->epSquare, 0);   // d5 can be taken, but not en passant
    makeMove(parseMove("e4e5"));
    makeMove(parseMove("f7f5"));
    EXPECT_EQ(pos->current->epSquare, F6);
    expectConsistent("after f7f5");
    // the en-passant term leaves the key with the next move
    const Move capture = parseMove("e5f6");
    EXPECT_EQ(moveFlags(capture), MoveEnPassant);
    makeMove(capture);
    EXPECT_EQ(pos->current->captured, 0);
    EXPECT_EQ(pos->board.squares[F5], Empty);
    expectConsistent("after e5f6");
    EXPECT_EQ(pos->gamePly, 5);
    for (int i = 0; i <= 5; i++) EXPECT_EQ(pos->keyHistory[i], pos->states[i].key);
    unmakeMove(capture);
    EXPECT_EQ(pos->board.squares[F5], BlackPawn);
    EXPECT_EQ(pos->board.squares[E5], WhitePawn);
    EXPECT_EQ(pos->board.squares[F6], Empty);
}

TEST_F(MakeMoveTest, NullMovePassesTheTurn) {
    ASSERT_TRUE(setupFromFen("r3k2r/pp3ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 1"));
    static Board boardBefore;
    boardBefore = pos->board;
    pos->current->score = 55;
    pos->current->positionalScore = -12;
    pos->current->whiteAttacks = 0x1234;
    pos->current->evalKey = pos->current->key;
    makeNullMove();
    EXPECT_EQ(pos->current->turn, Black);
    EXPECT_EQ(pos->current->epSquare, 0);
    EXPECT_EQ(pos->current->fifty, 0);
    EXPECT_EQ(pos->current->castleRights, 15);
    EXPECT_EQ(pos->current->evalKey, 0u);
    EXPECT_EQ(pos->current->score, -55);
    EXPECT_EQ(pos->current->positionalScore, 12);
    EXPECT_EQ(pos->current->whiteAttacks, 0x1234u);
    expectConsistent("null move");
    makeMove(parseMove("a8b8"));
    expectConsistent("null move, rook move");
    makeNullMove();
    expectConsistent("second null move");
    unmakeNullMove();
    unmakeMove(parseMove("a8b8"));
    unmakeNullMove();
    EXPECT_EQ(pos->current, pos->states);
    EXPECT_EQ(pos->gamePly, 0);
    EXPECT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0);
}

// A short game touching every path, made and unmade in order, keeps every record equal
// to a fresh set-up and gets the board back bit for bit.
TEST_F(MakeMoveTest, GameLineStaysConsistent) {
    const char* line[] = { "e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a5", "d2d4", "c7c6",
                           "g1f3", "c8g4", "f1e2", "e7e6", "e1g1", "b8d7", "c1d2", "e8c8",
                           "f3e5", "g4e2", "d1e2", "d7e5", "d4e5", "f8c5", "c3e4", "a5b6",
                           "e4c5", "b6c5", "b2b4", "c5b4", "d2b4", "d8d1", "f1d1", "h7h5" };
    const int n = sizeof line / sizeof line[0];
    ASSERT_TRUE(setupFromFen(StartFen));
    static Board boardBefore;
    boardBefore = pos->board;
    Move moves[64];
    for (int i = 0; i < n; i++) {
        moves[i] = parseMove(line[i]);
        ASSERT_NE(moves[i], 0);
        makeMove(moves[i]);
        expectConsistent(line[i]);
    }
    EXPECT_EQ(pos->current->castleRights, 0);
    for (int i = n - 1; i >= 0; i--) unmakeMove(moves[i]);
    EXPECT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0);
    EXPECT_EQ(pos->current, pos->states);
}

// Castling rights only survive while their king and rook stand at home.
int homeRights() {
    const uint8_t* sq = pos->board.squares;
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
    if (pos->board.squares[to] != WhitePawn + (pos->current->turn ^ 1) || (from ^ to) != 16) return 0;
    const int us = WhitePawn + pos->current->turn;
    const bool beside = (fileOf(to) > 0 && pos->board.squares[to - 1] == us) || (fileOf(to) < 7 && pos->board.squares[to + 1] == us);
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
    ASSERT_EQ(pos->current->castleRights & ~homeRights(), 0) << where;
    if (!fromFen) {
        ASSERT_EQ(pos->current->epSquare, expectedEpSquare(last)) << where;
    }
    for (Bitboard b = occupancy(); b; ) {
        int s = popLsb(b), p = pos->board.squares[s];
        if (p >= WhiteLightBishop && p < WhiteKing) {
            ASSERT_EQ(pos->current->attacks[s], fresh.attacks[s]) << where << " slider " << s;
        }
    }
    ++tally.nodes;
    tally.overflowNodes += (pos->current->materialIndex & MaterialOverflow) != 0;
}

// A random walk below the current node, checked at every step and taken back step by step.
void excursion(std::mt19937_64& rng, int depth, Tally& tally, const std::string& where) {
    if (depth == 0 || currentPly() >= MaxPly - 2) return;
    const Board boardBefore = pos->board;
    const PositionState recordBefore = *pos->current;
    std::vector<Move> legal = legalMoves();
    const bool nullMove = !sideToMoveInCheck() && rng() % 5 == 0;
    if (legal.empty() && !nullMove) return;
    Move m = nullMove ? Move(0) : legal[rng() % legal.size()];
    const uint64_t predicted = nullMove ? 0 : childKey(m);
    if (nullMove) {
        makeNullMove();
        ++tally.nullMoves;
    } else {
        makeMove(m);
        if (moveFlags(m) == 0 && pos->current->epSquare == 0) {
            ASSERT_EQ(pos->current->key, predicted) << where << " predicting " << moveText(m);
        }
    }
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
    ASSERT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0) << where << " undoing " << moveText(m);
    ASSERT_EQ(memcmp(pos->current, &recordBefore, sizeof recordBefore), 0) << where << " parent record changed";
}

TEST_F(MakeMoveTest, RandomGamesKeepEveryDerivedFieldExact) {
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
                pos->states[0] = *pos->current;
                pos->current = pos->states;
                pos->gamePly = 0;
                pos->keyHistory[0] = pos->current->key;
            }
        }
    EXPECT_GT(trunkPlies, 5000);
    EXPECT_GT(tally.overflowNodes, 100);
    EXPECT_GT(tally.nullMoves, 1000);
    EXPECT_GT(tally.promotions, 100);
}

}  // namespace
