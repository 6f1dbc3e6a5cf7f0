// The rules that end a game inside the search: the fifty-move limit (a draw unless the side to
// move is mated) and what the search answers when the half-move clock is near it.
#include <gtest/gtest.h>
#include <string>
#include "search/control.h"
#include "tests/support/engine_session.h"
#include "uci/loop.h"

namespace {

using namespace support;

struct RulesTest : ::testing::Test {
    EngineSession session;
    void SetUp() override { session.open(); }
    void TearDown() override { session.close(); }
};

// The closing "info nodes" line and the bestmove line of one fixed-depth search.
std::string answer(EngineSession& session, const char* position) {
    executeLine("ucinewgame");
    std::string out = session.run({ position, "go depth 8" });
    std::string lines;
    for (const std::string& line : linesStartingWith(out, "info nodes ")) lines += line + "\n";
    for (const std::string& line : linesStartingWith(out, "bestmove ")) lines += line + "\n";
    return lines;
}

TEST_F(RulesTest, TheClockDrawsAtOneHundredUnlessTheMoveMates) {
    struct Case { const char* position; const char* score; const char* best; const char* notBest; };
    // clang-format off
    const Case cases[] = {
        // Any quiet move draws at once; taking the knight loses to the queen.
        { "position fen 3q2k1/7p/8/8/R3n3/8/8/6K1 w - - 99 80", "score cp 0\n", nullptr, "bestmove a4e4" },
        { "position fen 3q2k1/7p/8/8/R3n3/8/8/6K1 w - - 95 78 moves g1h2 g8f8 h2h3 f8e8",
          "score cp 0\n", nullptr, "bestmove a4e4" },
        // Only the capture resets the clock in time; the check lets the clock reach 100 first.
        { "position fen 4r3/3k4/1p6/8/8/1Q6/8/7K w - - 98 90", nullptr, "bestmove b3b6", nullptr },
        // A mate completing the hundredth half move, or after it, still counts; at 98 the
        // king's moves into check at 100 stay illegal, so the mate is seen.
        { "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 100 1", "score mate 1\n", "bestmove d1d8", nullptr },
        { "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 98 1", "score mate 1\n", "bestmove d1d8", nullptr },
        // A check that the king escapes is no mate: every move draws.
        { "position fen 6k1/6pp/8/8/8/8/8/3R2K1 w - - 99 1", "score cp 0\n", nullptr, nullptr },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::string out = answer(session, c.position);
        if (c.score) {
            EXPECT_NE(out.find(c.score), std::string::npos) << out;
        }
        if (c.best) {
            EXPECT_NE(out.find(c.best), std::string::npos) << out;
        }
        if (c.notBest) {
            EXPECT_EQ(out.find(c.notBest), std::string::npos) << out;
        }
    }
}

}  // namespace
