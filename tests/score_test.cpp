// Packed scores: both halves survive packing, sums, differences and small multiples.
#include <gtest/gtest.h>
#include "board/score.h"

namespace {

TEST(PackedScoreTest, HalvesSurvivePackingAndArithmetic) {
    const int pairs[][2] = { { -1, 0 }, { 0, -1 }, { -1, -1 }, { 1, -1 }, { -32768, 7 },
                             { 32767, -32768 }, { -300, 500 }, { 0, 0 } };
    for (auto& p : pairs) {
        PackedScore s = S(p[0], p[1]);
        EXPECT_EQ(mgOf(s), p[0]) << p[0] << "," << p[1];
        EXPECT_EQ(egOf(s), p[1]) << p[0] << "," << p[1];
    }
    EXPECT_EQ(S(-1, 0), -1);
    PackedScore sum = S(-5, 12) + S(-7, -20) - 3 * S(2, -1);
    EXPECT_EQ(mgOf(sum), -18);
    EXPECT_EQ(egOf(sum), -5);
    EXPECT_EQ(egOf(S(10, 4) + 25), 4);   // a plain integer goes to the middlegame half
}

}  // namespace
