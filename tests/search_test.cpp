// What every search routine shares: the node prologue, here its stop at the last ply.
#include <gtest/gtest.h>
#include "search/pvsearch.h"
#include "search/quiesce.h"
#include "search/zerowindow.h"
#include "tests/support/search_root.h"

namespace {

using SearchTest = support::SearchRootTest;

// A node at the last ply of the stack evaluates and returns, even when it is entered without
// the prologue (as a null-move child is): a move from there would write past the stack.
TEST_F(SearchTest, NodesAtTheLastPlyNeverMove) {
    setRoot("r1b2rk1/2qnppbp/2np2p1/ppp5/3PP3/P1P1BN1P/1PBN1PP1/R2Q1RK1 b - - 0 12");
    PositionState* last = pos->states + LastPly;
    *last           = pos->states[0];
    pos->current = last;
    int s           = rootScore();
    EXPECT_EQ(searchZw(s - 100, 40, NeedEval | ProbeHash), s);
    EXPECT_EQ(quiesce(s + 100, 16, NeedEval), s);
    EXPECT_EQ(searchPv(s - 100, s + 100, 40), s);
    EXPECT_EQ(quiescePv(s - 100, s + 100, 16), s);
    EXPECT_EQ(cells->nodes, 0u);
    EXPECT_EQ(pos->current, last);
    pos->current = pos->states;
}

}  // namespace
