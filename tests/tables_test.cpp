// Piece-square values and knight outposts.
#include <gtest/gtest.h>
#include "board/types.h"
#include "eval/tables.h"

namespace {

// Checks the packed middlegame and endgame scores in the piece-square and knight outpost tables,
// which one initEvalTables call fills before the suite's first test. Listed values pin down single
// entries, a sweep over the squares ties Black's entries to White's, and a start position sum
// confirms that the two sides cancel. The tests only read the tables, so their order does not
// matter.
struct TablesTest : ::testing::Test {
    static void SetUpTestSuite() { initEvalTables(); }
};

// Scores are signed from White's side: BlackPawn on E4 expects -10, 2 because WhitePawn on the
// mirrored E5 has 10, -2.
struct SquareValue {
    int code, square, mg, eg;
};

TEST_F(TablesTest, PieceSquareCheckValues) {
    // clang-format off
    const SquareValue values[] = {
        { WhitePawn, A2, -15, 6 },     { WhitePawn, D2, 5, -2 },      { WhitePawn, D4, 8, -2 },
        { WhitePawn, E5, 10, -2 },     { WhiteKnight, A1, -72, -12 }, { WhiteKnight, A8, -145, -12 },
        { WhiteKnight, D5, 36, 4 },    { WhiteKnight, D6, 36, 2 },    { WhiteKnight, C6, 27, 0 },
        { WhiteLightBishop, A1, -16, -4 }, { WhiteDarkBishop, A1, -16, -4 },
        { WhiteLightBishop, D4, 16, 12 },  { WhiteDarkBishop, C1, -12, -6 },
        { WhiteRook, A1, -6, 0 },      { WhiteRook, D8, 3, 0 },       { WhiteQueen, A1, -18, -18 },
        { WhiteQueen, D4, 6, 6 },      { WhiteKing, A1, 30, -72 },    { WhiteKing, B1, 45, -48 },
        { WhiteKing, E1, 0, -24 },     { WhiteKing, D4, 0, 24 },      { BlackKnight, A1, 145, 12 },
        { BlackPawn, E4, -10, 2 },     { BlackKing, G8, -45, 48 },
    };
    // clang-format on
    for (const SquareValue& v : values) {
        SCOPED_TRACE(testing::Message() << "code " << v.code << " square " << v.square);
        EXPECT_EQ(mgOf(PieceSquare[v.code][v.square]), v.mg);
        EXPECT_EQ(egOf(PieceSquare[v.code][v.square]), v.eg);
    }
}

// Every black entry negates the white entry on the vertically mirrored square, and the
// occupancy codes stay empty; together this makes mirrored positions sum to zero.
TEST_F(TablesTest, BlackEntriesMirrorWhite) {
    for (int s = 0; s < 64; s++) {
        // The OR is zero only if both entries are zero.
        EXPECT_EQ(PieceSquare[0][s] | PieceSquare[1][s], 0);
        // White codes are two apart, each followed by its black twin. XOR with 56 flips the rank
        // and keeps the file, so A1 pairs with A8.
        for (int c = WhitePawn; c <= WhiteKing; c += 2)
            EXPECT_EQ(PieceSquare[c + 1][s], -PieceSquare[c][s ^ 56]) << "code " << c << " square " << s;
    }
}

TEST_F(TablesTest, StartPositionSumsToZero) {
    const int backRank[8] = { WhiteRook, WhiteKnight, WhiteDarkBishop, WhiteQueen,
                              WhiteKing, WhiteLightBishop, WhiteKnight, WhiteRook };
    PackedScore sum = 0;
    for (int f = 0; f < 8; f++) {
        sum += PieceSquare[backRank[f]][A1 + f] + PieceSquare[WhitePawn][A2 + f];
        sum += PieceSquare[backRank[f] + 1][A8 + f] + PieceSquare[BlackPawn][A7 + f];
    }
    // One comparison covers both packed halves.
    EXPECT_EQ(sum, 0);
}

TEST_F(TablesTest, KnightOutposts) {
    for (int s = 0; s < 64; s++) {
        int expected = 5;
        if (s == D5 || s == E5 || s == D6 || s == E6) expected = 9;
        // The two square lists are disjoint, so the order of these tests is free.
        if (s == C5 || s == F5 || s == C6 || s == F6 || s == D4 || s == E4) expected = 6;
        EXPECT_EQ(KnightOutpost[White][s], S(expected, 1)) << "square " << s;
        // Unlike piece-square entries, Black's bonus is not negated: White's 9 on D5 is also
        // Black's 9 on D4.
        EXPECT_EQ(KnightOutpost[Black][s ^ 56], S(expected, 1)) << "square " << (s ^ 56);
    }
}

}  // namespace
