// The playing levels: what a level may and may not play, that its games vary, that it leaves
// time on the clock, and that the limit's options change nothing while the limit is off.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "board/makemove.h"
#include "board/movecheck.h"
#include "board/setup.h"
#include "search/control.h"
#include "search/rules.h"
#include "search/strength.h"
#include "search/values.h"
#include "tests/support/engine_session.h"
#include "tests/support/legal_moves.h"
#include "uci/loop.h"

namespace {

using namespace support;

const char Clock[]     = "go wtime 60000 btime 60000";
const char FastClock[] = "go wtime 6000 btime 6000";   // the top levels search as long as the clock lets them

// Positions with a move that loses a queen or a piece, and with other moves that keep the
// material; a level from 1800 on must see the difference every time.
// clang-format off
const char* const Traps[] = {
    "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",    // the queen hangs: take it
    "r1bqkbnr/pppp1ppp/2n5/8/3QP3/8/PPP2PPP/RNB1KBNR w KQkq - 1 4",      // the queen is attacked: move it
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",   // ...Qg5 and ...Qh4 lose the queen
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",   // quiet, with pieces to drop
};
// Mate in one, and no other move mates.
const char* const MatesInOne[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
    "k7/8/1K6/8/8/8/8/7Q w - - 0 1",
    "6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1",
};
// clang-format on

struct StrengthTest : ::testing::Test {
    EngineSession session;
    void SetUp() override {
        session.open();
        executeLine("ucinewgame");
    }
    void TearDown() override {
        setLimitStrength(0);
        setLevelElo(DefaultLevelElo);
        executeLine("setoption name MultiPV value 1");
        session.close();
    }

    // The move the engine answers with, and the position set up for it again.
    Move answer(const std::string& position, const char* go) {
        std::string setup = "position fen " + position;
        std::string out   = session.run({ setup.c_str(), go });
        std::vector<std::string> best = linesStartingWith(out, "bestmove ");
        EXPECT_EQ(best.size(), 1u) << out;
        if (best.size() != 1) return 0;
        executeLine(setup.c_str());
        return parseMove(best[0].c_str() + 9);
    }

    // Every root move's score from a full search of every line: what a move really loses.
    std::map<Move, int> referenceScores(const std::string& position) {
        setLimitStrength(0);
        executeLine("ucinewgame");
        executeLine("setoption name MultiPV value 64");
        answer(position, "go depth 7");
        std::map<Move, int> scores;
        for (int i = 0; i < MaxMoves && rootResult.multiPvList[i]; i++)
            scores[Move(rootResult.multiPvList[i])] = int16_t(uint32_t(rootResult.multiPvList[i]) >> 16);
        executeLine("setoption name MultiPV value 1");
        return scores;
    }

    Move levelAnswer(int elo, const std::string& position, const char* go = Clock) {
        setLimitStrength(1);
        setLevelElo(elo);
        return answer(position, go);
    }
};

int bestOf(const std::map<Move, int>& scores) {
    int best = -MateScore;
    for (const auto& s : scores) best = std::max(best, s.second);
    return best;
}

bool givesMate(Move move) {
    if (!playIfLegal(move)) return false;
    bool mate = sideIsMated();
    unmakeMove(move);
    return mate;
}

// From 1800 on, no level plays a move that loses material outright, and each takes the
// hanging queen; at 1000 the level errs, but by far less than a random legal move would.
TEST_F(StrengthTest, LevelsDoNotBlunderAndNeverPlayAtRandom) {
    double levelLoss = 0, randomLoss = 0;
    int    picks = 0, positions = 0;
    for (const char* fen : Traps) {
        SCOPED_TRACE(fen);
        std::map<Move, int> scores = referenceScores(fen);
        ASSERT_GT(scores.size(), 10u);
        const int best = bestOf(scores);
        for (const auto& s : scores) randomLoss += double(best - s.second) / double(scores.size());
        positions++;
        for (int elo : { 1800, 2000, MaxLevelElo }) {
            for (int game = 0; game < (elo == 1800 ? 6 : 2); game++) {
                Move move = levelAnswer(elo, fen, FastClock);
                ASSERT_TRUE(scores.count(move)) << elo << ": " << moveText(move);
                EXPECT_LT(best - scores[move], 250) << elo << " played " << moveText(move);
            }
        }
        for (int game = 0; game < 10; game++) {
            Move move = levelAnswer(MinLevelElo, fen);
            ASSERT_TRUE(scores.count(move)) << moveText(move);
            levelLoss += best - scores[move];
            picks++;
        }
    }
    EXPECT_LT(levelLoss / picks, randomLoss / positions / 4) << "level " << MinLevelElo << " loses as much as random moves";
}

TEST_F(StrengthTest, MateInOneIsAlwaysTaken) {
    for (const char* fen : MatesInOne) {
        SCOPED_TRACE(fen);
        for (int elo : { 1400, 1800, MaxLevelElo })
            for (int game = 0; game < 4; game++) EXPECT_TRUE(givesMate(levelAnswer(elo, fen, FastClock))) << elo;
    }
}

// Every answer is legal, whatever the level and the search's end: a clock, a node count, a
// depth, an infinite search stopped, a position with one move or none.
TEST_F(StrengthTest, EveryAnswerIsLegal) {
    const std::vector<std::string>& starts = variedStarts();
    for (size_t i = 0; i < starts.size() && i < 12; i++) {
        for (int elo : { MinLevelElo, 1500, 1900, MaxLevelElo }) {
            for (const char* go : { FastClock, "go nodes 50", "go depth 2", "go wtime 100 btime 100" }) {
                Move move = levelAnswer(elo, starts[i], go);
                EXPECT_TRUE(move && moveIsLegal(move)) << starts[i] << " " << elo << " " << go;
            }
        }
    }
    EXPECT_EQ(levelAnswer(1200, "k7/8/1QK5/8/8/8/8/8 b - - 0 1"), 0) << "stalemate has no move";
    EXPECT_EQ(moveText(levelAnswer(1200, "7k/8/5QK1/8/8/8/8/8 b - - 0 1")), "h8g8") << "the one legal move";
}

// Two games at one level, set up alike, go different ways: the push is drawn afresh for every
// move, and the clock is stirred into it.
TEST_F(StrengthTest, GamesAtOneLevelDiffer) {
    auto game = [&] {
        executeLine("ucinewgame");
        std::string moves;
        for (int ply = 0; ply < 16; ply++) {
            Move move = levelAnswer(1500, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" + moves);
            if (!move) break;
            moves += (moves.empty() ? " moves " : " ") + moveText(move);
        }
        return moves;
    };
    std::string first = game(), second = game();
    EXPECT_NE(first, second);
}

// A low level answers well within the share of the clock a full-strength search takes, and
// its budget shrinks with it.
TEST_F(StrengthTest, LowLevelsLeaveTimeOnTheClock) {
    setLimitStrength(0);
    answer("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Clock);
    const int32_t fullSoft = limits.softLimit;
    for (int elo : { MinLevelElo, 1400 }) {
        auto start = std::chrono::steady_clock::now();
        levelAnswer(elo, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5");
        long long took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(limits.softLimit, fullSoft / 2) << elo;
        EXPECT_LT(took, fullSoft / 4) << elo;
    }
}

// The plans grow with the level: a depth cap only at the bottom, then more nodes, fewer lines
// to choose among, a smaller push and more of the clock; the top level is the whole search.
TEST(StrengthPlanTest, HigherLevelsSeeMoreAndErrLess) {
    LevelPlan previous = planOfLevel(MinLevelElo);
    EXPECT_GT(previous.push, 0);
    EXPECT_GT(previous.lines, 1);
    for (int elo = MinLevelElo + 25; elo <= MaxLevelElo; elo += 25) {
        SCOPED_TRACE(elo);
        LevelPlan plan = planOfLevel(elo);
        if (!previous.depth) {
            EXPECT_EQ(plan.depth, 0);
            EXPECT_GE(plan.nodes, previous.nodes);
        }
        EXPECT_LE(plan.push, previous.push);
        EXPECT_LE(plan.lines, previous.lines);
        EXPECT_GE(plan.lines, 1);
        EXPECT_GE(plan.timeShare, previous.timeShare);
        previous = plan;
    }
    EXPECT_EQ(previous.lines, 1);
    EXPECT_EQ(previous.push, 0);
    EXPECT_EQ(previous.timeShare, 16);
    EXPECT_EQ(planOfLevel(MinLevelElo - 500).push, planOfLevel(MinLevelElo).push);
    EXPECT_EQ(planOfLevel(MaxLevelElo + 500).nodes, planOfLevel(MaxLevelElo).nodes);
}

// The pick: never a line more than push below the best, the best line the likeliest, a mate
// always; each of several close lines gets played.
TEST(StrengthPickTest, PickStaysWithinThePush) {
    auto line = [](Move move, int score) { return ScoredMove((uint32_t(uint16_t(score)) << 16) | move); };
    const ScoredMove close[] = { line(1, 30), line(2, 25), line(3, 20), line(4, -400), 0 };
    std::map<Move, int> seen;
    seedLevels(7);
    for (int i = 0; i < 400; i++) seen[pickAmongLines(close, 4, 100)]++;
    EXPECT_EQ(seen.count(4), 0u);
    EXPECT_GT(seen[1], seen[3]);
    EXPECT_GT(seen[3], 40);
    const ScoredMove mate[] = { line(5, MateScore - 3), line(6, 28000), 0 };
    for (int i = 0; i < 50; i++) EXPECT_EQ(pickAmongLines(mate, 2, 30000), 5);
    EXPECT_EQ(pickAmongLines(close, 0, 100), 0);
    EXPECT_EQ(pickAmongLines(close, 4, 0), 1);
}

}  // namespace
