// Hash keys, FEN set-up (including the refusal of unplayable positions) and move text.
#include <gtest/gtest.h>
#include <cstring>
#include "board/setup.h"
#include "eval/material.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

struct SetupTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override { newGame(); }
};

const PositionState& root() { return pos->states[0]; }

// The key of the start position is part of the engine's identity: hash and book
// compatibility, and the benchmark's node counts, depend on it.
constexpr uint64_t StartKey = 0xFE20AB45636FFACDULL;

TEST_F(SetupTest, KeysComeFromTheSeededGenerator) {
    const uint64_t saved = RandomState;
    RandomState = 1;
    EXPECT_EQ(random64(), SideKey);
    for (int f = 0; f < 8; f++) EXPECT_EQ(random64(), EpKeys[f]);
    RandomState = 1;
    uint32_t a = random32(), b = random32(), c = random32(), d = random32();
    RandomState = 1;
    EXPECT_EQ(random64(), (uint64_t(a & 0xFFFF) << 48) | (uint64_t(b & 0xFFFF) << 32)
                              | (uint64_t(c & 0xFFFF) << 16) | (d & 0xFFFF));
    RandomState = saved;

    ASSERT_TRUE(setupFromFen(StartFen));
    EXPECT_EQ(root().key, StartKey);
    EXPECT_EQ(pos->keyHistory[0], root().key);
    EXPECT_EQ(pos->gamePly, 0);
    EXPECT_EQ(pos->current, pos->states);
}

TEST_F(SetupTest, StartPositionHasItsDerivedState) {
    newGame();
    EXPECT_EQ(root().castleRights, 15);
    EXPECT_EQ(root().turn, White);
    EXPECT_EQ(root().epSquare, 0);
    EXPECT_EQ(root().materialIndex, StartMaterialIndex);
    EXPECT_EQ(root().psqScore, 0);   // the tables are symmetric
    EXPECT_EQ(pos->board.squares[C1], WhiteDarkBishop);
    EXPECT_EQ(pos->board.squares[F1], WhiteLightBishop);
    EXPECT_EQ(pos->board.squares[C8], BlackLightBishop);
    EXPECT_EQ(pos->board.squares[F8], BlackDarkBishop);
    EXPECT_EQ(pos->board.bitboards[White], 0xFFFFULL);
    EXPECT_EQ(pos->board.bitboards[Black], 0xFFFFULL << 48);
    EXPECT_EQ(root().attacks[A1], squareBit(A2) | squareBit(B1));
    EXPECT_EQ(root().attacks[D8], squareBit(C8) | squareBit(E8) | squareBit(C7) | squareBit(D7) | squareBit(E7));
    // the pawn key covers pawns and kings only
    uint64_t pawnKey = 0;
    for (int s = 0; s < 64; s++) {
        int p = pos->board.squares[s];
        if (p == WhitePawn || p == BlackPawn || p >= WhiteKing) pawnKey ^= PieceKeys[p][s];
    }
    EXPECT_EQ(root().pawnKey, pawnKey);
}

struct FenCase {
    const char* fen;
    int         turn;
    int         castleRights;
    int         epSquare;
};

TEST_F(SetupTest, FenFieldsAreRead) {
    // clang-format off
    const FenCase cases[] = {
        { "8/8/8/8/8/8/8/K6k b - - 0 1",                                    Black, 0,  0 },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",                           White, 15, 0 },
        { "r3k2r/8/8/8/8/8/8/R3K2R w Kk - 0 1",                             White, 3,  0 },
        { "r3k2r/8/8/8/8/8/8/R3K2R w qk - 0 1",                             White, 8,  0 },   // out of order: k unseen
        { "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1",                              White, 0,  0 },
        // rights without the king and rook at home are dropped
        { "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1",                            White, 14, 0 },
        { "1r2k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1",                          White, 2,  0 },
        // 1. e4 with nothing to capture on e3: the square is dropped
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",    Black, 15, 0 },
        { "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",   Black, 15, E3 },
        { "4k3/8/8/p7/7P/8/8/4K3 w - a6 0 1",                               White, 0,  0 },   // h4 is no neighbour
        { "4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1",                               White, 0,  A6 },
        { "4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1",                               White, 0,  H6 },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1",                              White, 0,  0 },   // wrong rank for the mover
        { "4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1",                              White, 0,  0 },   // white cannot take on its own e3
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",                              White, 0,  D6 },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - i6 0 1",                              White, 0,  0 },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1",                              White, 0,  0 },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d",                                   White, 0,  0 },
        // missing fields take their defaults
        { "4k3/8/8/8/8/8/8/4K3",                                            White, 0,  0 },
        { "4k3/8/8/8/8/8/8/4K3 b",                                          Black, 0,  0 },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQ",                                   White, 5,  0 },
    };
    // clang-format on
    for (const FenCase& c : cases) {
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        EXPECT_EQ(root().turn, c.turn) << c.fen;
        EXPECT_EQ(root().castleRights, c.castleRights) << c.fen;
        EXPECT_EQ(root().epSquare, c.epSquare) << c.fen;
        EXPECT_EQ(root().fifty, 0) << c.fen;
        EXPECT_EQ(root().captured, 0) << c.fen;
    }
}

TEST_F(SetupTest, KeyTermsFollowTheFields) {
    auto keyOf = [](const char* fen) {
        EXPECT_TRUE(setupFromFen(fen)) << fen;
        return root().key;
    };
    const uint64_t dropped = keyOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const uint64_t none    = keyOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(dropped, none);
    EXPECT_EQ(keyOf("4k3/8/8/8/8/8/8/4K3 w - - 0 1") ^ keyOf("4k3/8/8/8/8/8/8/4K3 b - - 0 1"), SideKey);
    EXPECT_EQ(keyOf("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1") ^ keyOf("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"), EpKeys[3]);
    EXPECT_EQ(keyOf("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1") ^ keyOf("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"),
              CastleKeys[9] ^ CastleKeys[0]);
    // halfmove clock and move number are not part of the position
    EXPECT_EQ(keyOf("4k3/8/8/8/8/8/8/4K3 w - - 37 80"), keyOf("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
}

TEST_F(SetupTest, MaterialOverflowIsFlaggedAtSetUp) {
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/NN2K2N w - - 0 1"));
    EXPECT_TRUE(root().materialIndex & MaterialOverflow);
    EXPECT_EQ(root().materialIndex & ~MaterialOverflow, 3 * MaterialIndexWeight[WhiteKnight]);
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/1B2KB2 w - - 0 1"));   // b1 and f1 are both light
    EXPECT_TRUE(root().materialIndex & MaterialOverflow);
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1"));   // one bishop of each colour
    EXPECT_FALSE(root().materialIndex & MaterialOverflow);
    ASSERT_TRUE(setupFromFen("qq2k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_FALSE(root().materialIndex & MaterialOverflow);
}

// A refused FEN must leave the engine exactly where it was: the board, the root record
// and the key history.
TEST_F(SetupTest, UnplayableFensLeaveThePositionUntouched) {
    const char* bad[] = {
        "8/8/8/8/8/8/8/8 w - - 0 1",                              // no kings
        "4k3/8/8/8/8/8/8/8 w - - 0 1",                            // no white king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                         // two white kings
        "4k3/4k3/8/8/8/8/8/4K3 w - - 0 1",                        // two black kings
        "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",                         // pawn on the first rank
        "p3k3/8/8/8/8/8/8/4K3 w - - 0 1",                         // pawn on the last rank
        "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",                  // nine pawns
        "4k3/8/8/8/8/QQQQQQQQ/QQQQQQQQ/4K3 b - - 0 1",            // seventeen white men
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",                        // black, not to move, in check
        "8/8/8/8/8/8/8/Kk6 w - - 0 1",                            // kings touching
        "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1",                        // white in check, black to move
        "",                                                       // nothing
        "rnbqkbnr",                                               // truncated placement
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP",
        "rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // short rank
        "rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // zero count
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // long rank
        " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr//pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    };
    ASSERT_TRUE(setupFromFen("r3k2r/pp3ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 1"));
    pos->states[0].killers[0] = 0x1234;   // working fields must survive too
    pos->states[0].moves[5]   = 77;
    pos->keyHistory[1] = 99;
    static Board         boardBefore;
    static PositionState rootBefore;
    boardBefore = pos->board;
    rootBefore  = pos->states[0];
    for (const char* fen : bad) {
        EXPECT_FALSE(setupFromFen(fen)) << "'" << fen << "'";
        EXPECT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0) << fen;
        EXPECT_EQ(memcmp(&pos->states[0], &rootBefore, sizeof rootBefore), 0) << fen;
        EXPECT_EQ(pos->keyHistory[0], rootBefore.key) << fen;
        EXPECT_EQ(pos->current, pos->states);
        EXPECT_EQ(pos->gamePly, 0);
    }
}

// Odd but readable texts set up something playable without touching memory outside the
// board or the string (the sanitizer build watches this test).
TEST_F(SetupTest, OddFensStayInsideTheBoard) {
    const char* odd[] = {
        "4k3/8/8/8/8/8/8/4K39",                        // a count past the rank end
        "4k3/8/8/8/8/8/8/4K3XXXX",
        "4kx2/8/8/8/8/8/8/4K3 w - - 0 1",              // an unknown letter uses its square
        "4k3/8/8/8/8/8/8/4K3 w KQkq",                  // rights without pieces at home
        "4k3/8/8/8/8/8/8/4K3 w KQkq -",
        "4k3/8/8/8/8/8/8/4K3 w -",
        "4k3/8/8/8/8/8/8/4K3 w - e",
        "4k3/8/8/8/8/8/8/4K3 w - e3 x y z",
        "4k3/8/8/8/8/8/8/4K3 x - \xff\xfe",
        "4k3/8/8/8/8/8/8/4K3 \xc3\xa9",
    };
    for (const char* fen : odd) {
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        EXPECT_EQ(pos->board.squares[E8], BlackKing) << fen;
        EXPECT_EQ(pos->board.squares[E1], WhiteKing) << fen;
        EXPECT_EQ(root().castleRights, 0) << fen;
        EXPECT_EQ(root().epSquare, 0) << fen;
    }
    ASSERT_TRUE(setupFromFen("4kx2/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(pos->board.squares[F8], Empty);
    EXPECT_EQ(popcountSoft(occupancy()), 2);
    // bytes beyond ASCII are letters without a code: six of them leave the '/' inside the rank
    EXPECT_FALSE(setupFromFen("\xe2\x99\x94\xe2\x99\x9a/8/8/8/8/8/8/8 w - - 0 1"));
}

struct ParseCase {
    const char* fen;
    const char* text;
    int         flags;       // expected flag nibble; -1: the text is refused
    const char* written;     // text of the parsed move
};

TEST_F(SetupTest, MoveTextBothWays) {
    const char* promo = "1n2k3/4P3/8/8/8/8/8/4K3 w - - 0 1";
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* ep = "4k3/8/8/2PpN3/8/8/8/4K3 w - d6 0 1";
    // clang-format off
    const ParseCase cases[] = {
        { StartFen, "e2e4",  0,                    "e2e4" },
        { StartFen, "g1f3",  0,                    "g1f3" },
        { promo,    "e7e8q", MovePromoQueen,       "e7e8q" },
        { promo,    "e7e8r", MovePromoRook,        "e7e8r" },
        { promo,    "e7e8n", MovePromoKnight,      "e7e8n" },
        { promo,    "e7e8b", MovePromoLightBishop, "e7e8b" },   // e8 is light
        { promo,    "e7d8b", MovePromoDarkBishop,  "e7d8b" },   // d8 is dark
        { promo,    "e7e8Q", MovePromoQueen,       "e7e8q" },   // capitals name the same piece
        { promo,    "e7e8N", MovePromoKnight,      "e7e8n" },
        { promo,    "e7d8B", MovePromoDarkBishop,  "e7d8b" },
        { promo,    "e7e8K", 0,                    "e7e8" },
        { promo,    "e7e8x", 0,                    "e7e8" },
        { "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8b", MovePromoLightBishop, "b7a8b" },
        { castle,   "e1g1",  MoveCastle,           "e1g1" },
        { castle,   "e1c1",  MoveCastle,           "e1c1" },
        { castle,   "e8g8",  MoveCastle,           "e8g8" },
        { castle,   "e8c8",  MoveCastle,           "e8c8" },
        { castle,   "e1f1",  0,                    "e1f1" },
        { castle,   "e1g1q", MoveCastle,           "e1g1" },    // no promotion code on a king move
        { "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", "e1g1", 0, "e1g1" },   // a rook on e1 does not castle
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", MoveEnPassant, "e5d6" },
        { ep,       "e5d6",  0,                    "e5d6" },    // knight on e5
        { ep,       "c5d6",  MoveEnPassant,        "c5d6" },
        { "4k3/8/8/2PpB3/8/8/8/4K3 w - d6 0 1", "e5d6", 0, "e5d6" },   // bishop on e5
        { StartFen, "",      -1, nullptr },
        { StartFen, "e",     -1, nullptr },
        { StartFen, "e2e",   -1, nullptr },
        { StartFen, "e2e9",  -1, nullptr },
        { StartFen, "i2e4",  -1, nullptr },
        { StartFen, "e0e4",  -1, nullptr },
        { StartFen, "E2E4",  -1, nullptr },
        { StartFen, "0000",  -1, nullptr },
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        Move m = parseMove(c.text);
        if (c.flags < 0) {
            EXPECT_EQ(m, 0) << c.text;
            continue;
        }
        EXPECT_EQ(moveFlags(m), c.flags) << c.fen << " " << c.text;
        char buffer[6];
        moveToText(m, buffer);
        EXPECT_STREQ(buffer, c.written) << c.text;
    }
    EXPECT_EQ(parseMove("e2e4"), makeMoveCode(E2, E4));
}

}  // namespace
