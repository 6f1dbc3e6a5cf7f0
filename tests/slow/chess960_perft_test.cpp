// Chess960 perft at depth 5 against the table of an independent engine's counts; the quick
// tests stop at depth 4.
#include <gtest/gtest.h>
#include "board/setup.h"
#include "search/searcher.h"
#include "tests/support/chess960_table.h"
#include "tests/support/legal_moves.h"
#include "uci/inspect.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

TEST(Chess960DeepPerft, DepthFiveMatchesTheTable) {
    initEngine();
    support::Chess960Mode mode;
    const std::vector<support::Chess960Perft> table = support::chess960PerftTable(__FILE__);
    ASSERT_GE(table.size(), 50u);
    searcher->pollDue = UINT64_MAX;
    for (const support::Chess960Perft& row : table) {
        if (row.counts.size() < 5) continue;
        ASSERT_TRUE(setupFromFen(row.fen.c_str())) << row.fen;
        support::freshMaps();
        EXPECT_EQ(perft(5), row.counts[4]) << row.fen << " (" << row.note << ")";
    }
    newGame();
}

}  // namespace
