// tests/support/search_root.h: a fixture for the searches below the root: a root set up as the
// search driver leaves it, its static score, and the bounds a search left in the table
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/node.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace support {

class SearchRootTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initEngine(); }

    // The root as the search driver leaves it: a fresh searcher, fresh tables and history, a new
    // table generation, and no input poll (no GUI is listening).
    void setRoot(const char* fen) {
        resetSearcher(searcher);
        newGame();
        clearPvHash();
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        hashDate++;
        searcher->pollDue = UINT64_MAX;
    }

    // The static score of the root, with its attack maps, as a caller without NeedEval expects.
    int rootScore() {
        evaluate();
        return pos->current->score;
    }

    bool storedFailLow(int beta, int depth) {
        HashHint hint = { 0, -MateScore, 0 };
        return probeCut(beta, depth, false, &hint) == ProbeFailLow;
    }
    bool storedFailHigh(int beta, int depth) {
        HashHint hint = { 0, -MateScore, 0 };
        return probeCut(beta, depth, false, &hint) == ProbeFailHigh;
    }
};

}  // namespace support
