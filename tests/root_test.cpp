// The search driver seen from the protocol: the iteration schedule, the quick answers, the
// empty root, MultiPV, the root move list, and an abort that must leave the root as it was.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/root.h"
#include "tests/support/engine_session.h"
#include "uci/loop.h"
#include "uci/session.h"

namespace {

using namespace support;

struct RootTest : ::testing::Test {
    EngineSession session;
    void SetUp() override {
        session.open();
        executeLine("ucinewgame");
    }
    void TearDown() override {
        executeLine("setoption name MultiPV value 1");
        executeLine("setoption name 1/2 Ply Search value false");
        session.close();
    }
    std::string run(std::initializer_list<const char*> lines) { return session.run(lines); }
};

int countMoves(const ScoredMove* list) {
    int count = 0;
    while (list[count]) count++;
    return count;
}

TEST_F(RootTest, IterationsFollowTheDepthLimit) {
    struct Case { const char* option; const char* go; std::vector<std::string> depths; };
    const Case cases[] = {
        { "setoption name 1/2 Ply Search value false", "go depth 3",
          // clang-format off
          { "info depth 1", "info depth 2", "info depth 3" } },
          // clang-format on
        { "setoption name 1/2 Ply Search value true",  "go depth 3",
          // clang-format off
          { "info depth 1", "info depth 1", "info depth 2", "info depth 2", "info depth 3" } },
        { "setoption name 1/2 Ply Search value false", "go depth 0", {} },
          // clang-format on
    };
    for (const Case& c : cases) {
        std::string out = run({ "position startpos", c.option, c.go });
        std::vector<std::string> depths;
        for (const std::string& line : linesStartingWith(out, "info depth "))
            if (line.find(' ', 11) == std::string::npos) depths.push_back(line);
        EXPECT_EQ(depths, c.depths) << c.go << "\n" << out;
        // A depth-limited search prints its result, with the first root move at depth 0.
        std::vector<std::string> best = linesStartingWith(out, "bestmove ");
        ASSERT_EQ(best.size(), 1u) << out;
        EXPECT_EQ(::session.phase, SearchPhase::Idle);
        EXPECT_EQ(searcher->returnArmed, 0);
    }
}

TEST_F(RootTest, SingleLegalMoveIsAnsweredAfterOnePly) {
    // Checked along the first rank with every king move covered: only the block Rc1 is left.
    std::string out = run({ "position fen k7/8/8/8/8/2R5/1r6/r6K w - - 0 1", "go wtime 60000 btime 60000" });
    EXPECT_EQ(linesStartingWith(out, "info depth 1").size(), 1u) << out;
    std::vector<std::string> info = linesStartingWith(out, "info depth 6 ");
    ASSERT_EQ(info.size(), 1u) << out;
    EXPECT_NE(info[0].find(" pv c3c1"), std::string::npos) << out;
    std::vector<std::string> best = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u) << out;
    EXPECT_EQ(best[0].substr(0, 13), "bestmove c3c1") << out;
    EXPECT_EQ(rootResult.completedDepth, 128);
}

// Every "go" ends with one bestmove: without a legal root move it is UCI's null move, and a
// restriction to moves the search does not generate plays the first legal one named.
TEST_F(RootTest, NoRootMoveAnswersWithTheNullMoveOrTheRestriction) {
    // clang-format off
    const char* positions[][3] = {
        { "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",      "go depth 3",                         "" },  // mated
        { "position fen 7k/8/6QK/8/8/8/8/8 b - - 0 1",        "go wtime 1000 btime 1000",           "" },  // stalemate
        { "position startpos",                                "go searchmoves e2e5 depth 3",        "" },
        { "position fen 3K4/4NP1k/6pp/4B3/8/8/8/8 w - - 0 1", "go searchmoves f7f8n",               "f7f8n" },
        { "position fen 3K4/4NP1k/6pp/4B3/8/8/8/8 w - - 0 1", "go searchmoves e5e6 f7f8r depth 2",  "f7f8r" },
    };
    // clang-format on
    for (auto& p : positions) {
        std::string out = run({ p[0], p[1] });
        std::string expected = std::string("bestmove ") + (*p[2] ? p[2] : "0000");
        if (!*p[2]) {
            EXPECT_EQ(out, expected + "\n") << p[0] << " / " << p[1];
        } else {
            EXPECT_EQ(linesStartingWith(out, "bestmove "), std::vector<std::string>{expected}) << out;
        }
        EXPECT_EQ(::session.phase, SearchPhase::Idle);
    }
}

TEST_F(RootTest, SearchMovesRestrictTheRoot) {
    std::string out = run({ "position startpos", "go searchmoves a2a3 h2h3 depth 3" });
    std::vector<std::string> best = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u) << out;
    EXPECT_TRUE(best[0].substr(0, 13) == "bestmove a2a3" || best[0].substr(0, 13) == "bestmove h2h3") << out;
    EXPECT_EQ(countMoves(pos->states[0].moves), 2);
}

// After a completed search the root list still holds every legal move once, best first.
TEST_F(RootTest, RootListKeepsEveryMoveBestFirst) {
    run({ "position startpos moves e2e4", "go depth 4" });
    const ScoredMove* list = pos->states[0].moves;
    ASSERT_EQ(countMoves(list), 20);
    EXPECT_EQ(Move(list[0]), rootResult.bestMove);
    for (int i = 0; i < 20; i++)
        for (int j = i + 1; j < 20; j++) EXPECT_NE(Move(list[i]), Move(list[j]));
}

TEST_F(RootTest, RootListHoldsTheLegalMovesWithTheHashMoveFirst) {
    struct Case { const char* fen; int legal; };
    const Case cases[] = {
        { StartFen, 20 },
        { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48 },
        { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14 },
        { "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6 },   // in check
    };
    for (const Case& c : cases) {
        clearHash();
        ASSERT_TRUE(setupFromFen(c.fen));
        limits.searchMovesOnly = 0;
        rootResult.easyMove = 1;
        evaluate();
        buildRootList();
        ASSERT_EQ(countMoves(pos->states[0].moves), c.legal) << c.fen;

        // A stored move of the root goes to the front and becomes the best move.
        Move last = Move(pos->states[0].moves[c.legal - 1]);
        storeLower(last, 0, 20);
        rootResult.bestMove = 0;
        evaluate();
        buildRootList();
        EXPECT_EQ(Move(pos->states[0].moves[0]), last) << c.fen;
        EXPECT_EQ(rootResult.bestMove, last) << c.fen;
        EXPECT_EQ(countMoves(pos->states[0].moves), c.legal) << c.fen;
    }
}

TEST_F(RootTest, MultiPvPrintsEachLineBestFirst) {
    std::string out = run({ "position startpos", "setoption name MultiPV value 3", "go depth 3" });
    std::vector<std::string> lines = linesStartingWith(out, "info multipv ");
    ASSERT_GE(lines.size(), 3u) << out;
    // The last three lines are the final set, numbered 1 to 3, scores not rising, moves distinct.
    std::vector<std::string> last(lines.end() - 3, lines.end());
    int previous = 1 << 30;
    std::set<std::string> firstMoves;
    for (int j = 0; j < 3; j++) {
        std::string start = "info multipv " + std::to_string(j + 1) + " depth 3 ";
        EXPECT_EQ(last[j].compare(0, start.size(), start), 0) << out;
        size_t score = last[j].find("score cp ");
        ASSERT_NE(score, std::string::npos) << out;
        int value = atoi(last[j].c_str() + score + 9);
        EXPECT_LE(value, previous) << out;
        previous = value;
        firstMoves.insert(last[j].substr(last[j].find(" pv ") + 4, 4));
    }
    EXPECT_EQ(firstMoves.size(), 3u) << out;
    std::vector<std::string> best = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u) << out;
    EXPECT_EQ(best[0].substr(9, 4), last[0].substr(last[0].find(" pv ") + 4, 4)) << out;
}

// A MultiPV search runs no single-line root search, so the score of an earlier search (of
// another position, perhaps) must not reach its final "info nodes" line: that line shows
// the score of the best line found.
TEST_F(RootTest, MultiPvReportsItsBestLineScore) {
    rootResult.bestScore = 4321;
    std::string out = run({ "position startpos", "setoption name MultiPV value 2", "go depth 3" });
    std::vector<std::string> best = linesStartingWith(out, "info multipv 1 ");
    std::vector<std::string> last = linesStartingWith(out, "info nodes ");
    ASSERT_FALSE(best.empty()) << out;
    ASSERT_EQ(last.size(), 1u) << out;
    std::string bestScore = best.back().substr(best.back().find(" score cp ") + 10);
    bestScore = bestScore.substr(0, bestScore.find(' '));
    EXPECT_EQ(last[0].substr(last[0].find(" score cp ") + 10), bestScore) << out;
}

// The score text of a line ("mate 2", "cp 31"), up to the next field.
std::string scoreOf(const std::string& line) {
    size_t at = line.find(" score ");
    if (at == std::string::npos) return "";
    size_t end = line.find(' ', line.find(' ', at + 7) + 1);
    return line.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

// The second search answers at once from the line the first one proved. Its mate counts from
// the position now on the board, and the closing line repeats the score of the answer.
TEST_F(RootTest, AnswerFromAnEarlierSearchCountsTheMateFromHere) {
    const char* fen = "position fen r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1";
    std::string later = std::string(fen) + " moves f8c5 d4c5";
    struct Step { std::string position; const char* go; const char* score; };
    // The first search is depth-limited: on a clock, a loaded machine could end it before
    // iteration 6, the first that prints a score. The second is the clocked answer at once.
    const Step steps[] = {
        { fen,   "go depth 8",               "mate 3" },
        { later, "go wtime 1000 btime 1000", "mate 2" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        std::string out = run({ step.position.c_str(), step.go });
        std::vector<std::string> info = linesStartingWith(out, "info depth ");
        while (!info.empty() && scoreOf(info.back()).empty()) info.pop_back();
        std::vector<std::string> closing = linesStartingWith(out, "info nodes ");
        ASSERT_FALSE(info.empty()) << out;
        ASSERT_EQ(closing.size(), 1u) << out;
        EXPECT_EQ(scoreOf(info.back()), step.score) << out;
        EXPECT_EQ(scoreOf(closing[0]), step.score) << out;
    }
}

// A node limit that ends the search right after an aspiration fail low: the answer is the move
// that failed low, and the closing line gives the bound that was printed for it.
TEST_F(RootTest, ClosingLineAfterAFailLowGivesItsBound) {
    std::string out = run({ "setoption name Clear Hash",
                            "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
                            "go nodes 170000" });
    std::vector<std::string> info = linesStartingWith(out, "info depth ");
    while (!info.empty() && scoreOf(info.back()).empty()) info.pop_back();
    std::vector<std::string> closing = linesStartingWith(out, "info nodes ");
    ASSERT_FALSE(info.empty()) << out;
    ASSERT_EQ(closing.size(), 1u) << out;
    EXPECT_NE(info.back().find(" upperbound "), std::string::npos) << out;
    EXPECT_EQ(scoreOf(closing[0]), scoreOf(info.back())) << out;
}

// A stop signal left from before (a "stop" while idle, a MultiPV change) does not end the
// next search: every search starts without one.
TEST_F(RootTest, ASearchStartsWithoutAnEarlierStopSignal) {
    signals.stopRequested = 1;
    signals.stopCommanded = 1;
    std::string out = run({ "position startpos", "go depth 3" });
    EXPECT_EQ(linesStartingWith(out, "info depth 3").size(), 1u) << out;
    EXPECT_EQ(linesStartingWith(out, "bestmove ").size(), 1u) << out;
    EXPECT_EQ(signals.stopRequested | signals.stopCommanded, 0);
}

TEST_F(RootTest, ClockedSearchEndsOnItsOwn) {
    auto start = std::chrono::steady_clock::now();
    std::string out = run({ "position startpos", "go wtime 1500 btime 1500" });
    auto used = std::chrono::steady_clock::now() - start;
    EXPECT_LT(used, std::chrono::seconds(2));
    EXPECT_EQ(linesStartingWith(out, "bestmove ").size(), 1u) << out;
    EXPECT_EQ(::session.phase, SearchPhase::Idle);
    EXPECT_EQ(pos->current, pos->states);
}

// "stop" reaches the search through the input poll, deep in the tree; the root comes back
// exactly as "position" left it and the result is printed once, never again on a later "stop".
TEST_F(RootTest, StopEndsTheSearchAndRestoresTheRoot) {
    executeLine("position startpos moves e2e4 e7e5 g1f3");
    Board         boardBefore = pos->board;
    PositionState rootBefore  = pos->states[0];
    int           plyBefore   = pos->gamePly;

    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        session.send("stop");
    });
    std::string out = run({ "go infinite" });
    stopper.join();

    std::vector<std::string> best = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u) << out;
    EXPECT_EQ(::session.phase, SearchPhase::Idle);
    EXPECT_EQ(searcher->returnArmed, 0);
    EXPECT_EQ(pos->current, pos->states);
    EXPECT_EQ(pos->gamePly, plyBefore);
    EXPECT_EQ(memcmp(&pos->board, &boardBefore, sizeof pos->board), 0);
    EXPECT_EQ(pos->states[0].key, rootBefore.key);
    EXPECT_EQ(memcmp(pos->states[0].attacks, rootBefore.attacks, sizeof rootBefore.attacks), 0);
    EXPECT_EQ(pos->states[0].castleRights, rootBefore.castleRights);

    EXPECT_EQ(run({ "stop" }), "");
}

}  // namespace
