// tests/mirror_checks.h: the colour-mirror check as test expectations, for the evaluation tests
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "board/setup.h"
#include "eval_positions.h"

// The mirror check of one position as a test expectation; true when it failed.
inline bool expectMirror(const std::string& fen) {
    std::string why = checkMirror(fen);
    EXPECT_EQ(why, "") << fen;
    return !why.empty();
}

// The mirror check on count random boards that set-up accepts, drawn from seed; stops once
// failures, which counts the caller's earlier failures too, reaches ten. Returns that count.
inline int expectRandomMirrors(uint64_t seed, int count, int failures) {
    uint64_t state = seed;
    for (int n = 0; n < count && failures < 10; ) {
        std::string fen = randomFen(state);
        if (!setupFromFen(fen.c_str())) continue;
        n++;
        failures += expectMirror(fen);
    }
    return failures;
}
