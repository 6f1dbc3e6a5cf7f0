// tests/slow/evaluate_mirror_test.cpp: the colour-mirror check over a large position set
#include <gtest/gtest.h>
#include <string>
#include "eval_positions.h"
#include "uci/loop.h"

namespace {

struct EvaluateMirror : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
};

TEST_F(EvaluateMirror, RandomBoards) {
    uint64_t state = 20240601;
    int failures = 0;
    for (int n = 0; n < 1000000 && failures < 10; ) {
        std::string fen = randomFen(state);
        if (!setupFromFen(fen.c_str())) continue;
        n++;
        std::string why = checkMirror(fen);
        EXPECT_EQ(why, "") << fen;
        failures += !why.empty();
    }
}

}  // namespace
