// Material table: hand-checked endings, the start material and colour symmetry.
#include <gtest/gtest.h>
#include "board/types.h"
#include "eval/material.h"

namespace {

// The table is filled once, before the first test of the suite; the tests only read it, so they
// can run in any order.
struct MaterialTest : ::testing::Test {
    static void SetUpTestSuite() { initMaterialTable(); }
};

struct MaterialCase {
    const char* name;
    // The index is a sum of piece weights, so 28 is one white queen (1) plus one black rook (27),
    // and 107568 is two white knights (2 * 1296) plus one black pawn (104976). A positive score
    // favours White.
    int index, score, phase, whiteScale, blackScale;
};

// clang-format off
const MaterialCase Cases[] = {
    { "start material",                   944779,   0, 24, 15, 15 },
    { "every digit at its top",           944783,   0, 24, 15, 15 },
    { "rook against bare king",                9, 500,  2,  7,  0 },
    { "pawn against bare king",            11664, 200,  0,  9,  0 },
    { "two knights against bare king",      2592, 650,  2,  0,  0 },
    { "two knights against pawn",         107568, 551,  2,  4,  9 },
    { "bishop and knight",                  1377, 650,  2,  7,  0 },
    { "bishop pair against knight",         4293, 345,  3,  7,  0 },
    { "opposite bishops, 3 against 2",    245673,  99,  2,  7,  7 },
    { "rook and pawn against rook",        11700,  98,  4,  9,  1 },
    { "queen against rook",                   28, 475,  6,  7,  1 },
};
// clang-format on

TEST_F(MaterialTest, EntriesOfKnownConfigurations) {
    for (const MaterialCase& c : Cases) {
        SCOPED_TRACE(c.name);
        MaterialEntry e = MaterialTable[c.index];
        EXPECT_EQ(materialScore(e), c.score);
        EXPECT_EQ(materialPhase(e), c.phase);
        EXPECT_EQ(whiteScale(e), c.whiteScale);
        EXPECT_EQ(blackScale(e), c.blackScale);
    }
    // Pins the packed layout as well as the values: 0x18 is phase 24, FF holds the two scales of
    // 15, and the low 16 bits are the zero score.
    EXPECT_EQ(MaterialTable[StartMaterialIndex], 0x18FF0000u);
}

TEST_F(MaterialTest, WeightsOfTheStartPositionSumToItsIndex) {
    const int backRank[8] = { WhiteRook, WhiteKnight, WhiteDarkBishop, WhiteQueen,
                              WhiteKing, WhiteLightBishop, WhiteKnight, WhiteRook };
    int32_t index = 0;
    // A black piece's code is the white one plus 1. The kings are summed too, so the total only
    // matches if their weights are zero.
    for (int code : backRank) index += MaterialIndexWeight[code] + MaterialIndexWeight[code + 1];
    index += 8 * (MaterialIndexWeight[WhitePawn] + MaterialIndexWeight[BlackPawn]);
    EXPECT_EQ(index, StartMaterialIndex);
    // The OR is zero only when both weights are.
    EXPECT_EQ(MaterialIndexWeight[0] | MaterialIndexWeight[1], 0);
}

// Exchanging the colours of every piece negates the score and swaps the scales.
TEST_F(MaterialTest, TableIsColourSymmetric) {
    struct Digit { int code, range; };
    const Digit digits[6] = { { WhiteQueen, 3 }, { WhiteRook, 3 }, { WhiteLightBishop, 2 },
                              { WhiteDarkBishop, 2 }, { WhiteKnight, 3 }, { WhitePawn, 9 } };
    int failures = 0;
    for (int index = 0; index < MaterialTableSize && failures < 5; index++) {
        int mirror = 0;
        for (const Digit& d : digits) {
            // Dividing by the weight and reducing by the range reads one digit, the number of such
            // pieces. For index 28 the white queen digit is 28 / 1 % 3 = 1, and the mirror becomes
            // 3 + 9 = 12.
            int w = index / MaterialIndexWeight[d.code] % d.range;
            int b = index / MaterialIndexWeight[d.code + 1] % d.range;
            mirror += b * MaterialIndexWeight[d.code] + w * MaterialIndexWeight[d.code + 1];
        }
        MaterialEntry e = MaterialTable[index], m = MaterialTable[mirror];
        // An index that is its own mirror, with equal material, must therefore score 0 and have
        // equal scales.
        bool ok = materialScore(e) == -materialScore(m) && materialPhase(e) == materialPhase(m)
                  && whiteScale(e) == blackScale(m) && blackScale(e) == whiteScale(m);
        if (!ok) {
            ADD_FAILURE() << "index " << index << " and its mirror " << mirror << " disagree";
            failures++;
        }
    }
}

}  // namespace
