// tests/evaluate_test.cpp: the static evaluation
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include "board/makemove.h"
#include "eval/pawns.h"
#include "tests/support/eval_positions.h"
#include "tests/support/mirror.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct EvaluateTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        evalOptions.favor = 0;
        evalOptions.spaceEvaluation = false;
    }

    // Score for the side to move with the given Favor setting, space off.
    static int scoreOf(const char* fen, int favorSetting = 0) {
        evalOptions.favor = favorSetting;
        EXPECT_TRUE(setupFromFen(fen)) << fen;
        evaluate();
        return pos->current->score;
    }

    static EvalTrace traceOf(const char* fen, int favorSetting = 0) {
        evalOptions.favor = favorSetting;
        EXPECT_TRUE(setupFromFen(fen)) << fen;
        EvalTrace trace;
        evaluateTraced(&trace);
        return trace;
    }
};

TEST_F(EvaluateTest, StartPositionIsLevelUnlessOneSideIsFavoured) {
    const char* blackToMove = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
    EXPECT_EQ(scoreOf(StartFen), 0);
    EXPECT_EQ(scoreOf(blackToMove), 0);
    EXPECT_EQ(scoreOf(StartFen, 1), 5);
    EXPECT_EQ(scoreOf(blackToMove, 1), -5);
    EXPECT_EQ(scoreOf(StartFen, -1), -5);
    EXPECT_EQ(scoreOf(blackToMove, -1), 5);
}

TEST_F(EvaluateTest, TwoKnightsAgainstBareKingIsADrawWherever) {
    uint64_t state = 7;
    int tried = 0;
    while (tried < 400) {
        int s[4];
        for (int& x : s) x = int(nextRandom(state) % 64);
        if (s[0] == s[1] || s[0] == s[2] || s[0] == s[3] || s[1] == s[2] || s[1] == s[3] || s[2] == s[3]) continue;
        if (KingAttacks[s[0]] & squareBit(s[1])) continue;
        std::string placement(64, '1');
        const bool blackKnights = tried & 1;
        placement[s[0]] = 'K';
        placement[s[1]] = 'k';
        placement[s[2]] = placement[s[3]] = blackKnights ? 'n' : 'N';
        std::string fen;
        for (int rank = 7; rank >= 0; rank--) fen += placement.substr(rank * 8, 8) + (rank ? "/" : "");
        fen += (tried & 2) ? " b - - 0 1" : " w - - 0 1";
        if (!setupFromFen(fen.c_str())) continue;
        tried++;
        evaluate();
        EXPECT_EQ(pos->current->score, 0) << fen;
    }
}

// The race of a passed pawn against a bare king, by the square rule.
TEST_F(EvaluateTest, UnstoppablePassers) {
    // clang-format off
    const struct { const char* fen; PackedScore passers; } cases[] = {
        { "k7/8/8/7P/8/8/K7/8 w - - 0 1",  S(0, 500) },    // the king is 7 files away
        { "8/5k2/8/7P/8/8/K7/8 w - - 0 1", S(0, 0) },      // the king is 2 squares away
        { "8/3k4/8/7P/8/8/K7/8 w - - 0 1", S(0, 500) },    // 4 squares away, 3 needed
        { "8/3k4/8/7P/8/8/K7/8 b - - 0 1", S(0, 0) },      // ... but Black moves first
        { "3k4/6K1/8/5P2/8/8/8/8 w - - 0 1", S(0, 500) },  // the king beside the path shortens the race
        { "8/k7/8/8/7p/8/8/K7 b - - 0 1",  -S(0, 500) },   // Black's pawn, mirrored
        { "8/8/8/8/7p/8/4K3/k7 b - - 0 1", S(0, 0) },
    };
    // clang-format on
    for (const auto& c : cases) {
        EvalTrace t = traceOf(c.fen);
        EXPECT_EQ(t.passers, c.passers) << c.fen;
        EXPECT_EQ(popcountSoft(pos->current->passers), 1) << c.fen;
    }
}

TEST_F(EvaluateTest, PasserTermsAgainstPieces) {
    const struct { const char* fen; PackedScore passers; } cases[] = {
        // e6 is hit by the black rook but covered by the white one: the path stays safe.
        // clang-format off
        { "k7/8/r6R/4P3/8/8/8/1K6 w - - 0 1", S(0, 1) + S(3, 10) + S(5, 10) },
        { "k7/8/r7/4P3/8/8/8/1K6 w - - 0 1",  S(0, 1) + S(3, 10) },
        // An edge pawn against knights only; the knight guards a6.
        { "6k1/8/8/2n5/P7/8/1K6/8 w - - 0 1", S(1, 3) + S(0, 5) },
        // A rook in front of its own pawn blocks it.
        { "6k1/8/4R3/4P3/8/8/r7/1K6 w - - 0 1", S(3, 10) - S(0, 8) + S(5, 10) },
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(traceOf(c.fen).passers, c.passers) << c.fen;
}

TEST_F(EvaluateTest, ThreeQueensAreCountedWithoutScaling) {
    const char* fen = "4k3/8/8/8/8/8/PPP5/QQQ1K3 w - - 0 1";
    EvalTrace t = traceOf(fen);
    EXPECT_TRUE(t.overflow);
    EXPECT_EQ(t.material, 3 * 975 + 3 * 90);
    EXPECT_EQ(t.phase, 12);
    EXPECT_EQ(t.result, t.material + t.blended);
    EXPECT_EQ(pos->current->score, t.result);
    EXPECT_EQ(pos->current->evalScale, 15);
    EXPECT_EQ(scoreOf(mirrorFen(fen).c_str()), t.result);
}

// White is a rook up while three black units (a pawn, the rook and the queen) hit the
// white king's zone: the advantage shrinks by CounterAttackScale[3] unless White is favoured.
TEST_F(EvaluateTest, CounterAttackShrinksTheLead) {
    const char* fen = "6k1/5r2/8/8/3q4/7p/5PPP/RR1Q2K1 w - - 0 1";
    const struct { int favor, scale; } cases[] = { { 0, 180 }, { -1, 180 }, { 1, 240 } };
    for (const auto& c : cases) {
        EvalTrace t = traceOf(fen, c.favor);
        EXPECT_EQ(t.attackers[Black], 3);
        EXPECT_EQ(t.scale, c.scale) << "favor " << c.favor;
        int total = t.material + t.blended;
        ASSERT_GT(total, 0);
        EXPECT_EQ(pos->current->score, total * c.scale / 240);
    }
}

TEST_F(EvaluateTest, StoredResultsAreReusedUntilTheKeyChanges) {
    const char* fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
    const int score = scoreOf(fen);
    const PositionState parent = *pos->current;
    pos->current->score = 12345;
    evaluate();
    EXPECT_EQ(pos->current->score, 12345);
    pos->current->score = int16_t(score);

    // The null move hands over the negated score and the maps, marked as not evaluated.
    makeNullMove();
    EXPECT_EQ(pos->current->evalKey, 0u);
    EXPECT_EQ(pos->current->score, -score);
    EXPECT_EQ(pos->current->positionalScore, -parent.positionalScore);
    EXPECT_EQ(pos->current->evalScale, parent.evalScale);
    EXPECT_EQ(pos->current->whiteAttacks, parent.whiteAttacks);
    EXPECT_EQ(pos->current->blackAttacks, parent.blackAttacks);
    EXPECT_EQ(pos->current->passers, parent.passers);
    evaluate();
    EXPECT_EQ(pos->current->evalKey, pos->current->key);
    EXPECT_EQ(pos->current->score, -score);
    unmakeNullMove();
}

TEST_F(EvaluateTest, MirroredPositionsAgree) {
    int failures = 0;
    for (const char* fen : EvalFens) failures += expectMirror(fen);
    expectRandomMirrors(12345, 20000, failures);
}

// A pawn entry of another structure with the same 32-bit key may name passed files
// without a pawn of that colour; the evaluation skips them.
TEST_F(EvaluateTest, ForeignPawnEntryNamesNoPasserWithoutAPawn) {
    scoreOf("4k3/pp6/8/8/8/8/6PP/4K3 w - - 0 1");
    cells->pawnEntry->whitePassedFiles = cells->pawnEntry->blackPassedFiles = 0xFF;
    pos->current->evalKey = 0;
    evaluate();
    EXPECT_EQ(pos->current->passers & ~(pos->board.bitboards[WhitePawn] | pos->board.bitboards[BlackPawn]), 0u);
    cells->pawnEntry->key ^= 1;   // leave no forged entry behind
}

// Set-up accepts up to sixteen units a side: far more of a kind than the material table
// covers. The score must stay clear of the mate scores.
TEST_F(EvaluateTest, CrowdedBoardsStayFarFromMateScores) {
    const char* fens[] = {
        "QQQQQQQQ/QQQQQQQ1/8/8/8/8/8/K6k b - - 0 1",
        "k7/8/8/8/8/8/NNNNNNNN/NNNNNNNK b - - 0 1",
        "qqqqqqqq/qqqqqqqk/8/8/8/8/8/K7 w - - 0 1",
        "rrrrrrrr/rrrrrrrk/8/8/8/8/QQQQQQQQ/QQQQQQQK b - - 0 1",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        evaluatePortable();
        EXPECT_LE(abs(pos->current->score), 20000) << fen;
        EXPECT_EQ(checkMirror(fen), "") << fen;
    }
}

#ifdef VESK_BIN_DIR
// Runs vesk-tool eval; returns its exit status and puts the last line of its output in out.
static int runTool(const std::string& args, std::string& out) {
    std::string command = std::string(VESK_BIN_DIR) + "/vesk-tool eval " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char line[256];
    out.clear();
    while (fgets(line, sizeof line, pipe)) out = line;
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EvalTool, PrintsTheScoreForTheSideToMove) {
    const struct { const char* args; const char* out; } cases[] = {
        { "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'", "0\n" },
        { "--favor white rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "5\n" },
        { "--favor white --portable 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1'", "-5\n" },
        { "--verbose --favor black 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'", "-5\n" },
        { "--space '4k3/8/8/8/8/8/8/2NNK3 w - - 0 1'", "0\n" },
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(runTool(c.args, out), 0) << c.args;
        EXPECT_EQ(out, c.out) << c.args;
    }
    std::string out;
    EXPECT_EQ(runTool("'8/8/8/8/8/8/8/8 w - - 0 1'", out), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(runTool("--favor sideways '4k3/8/8/8/8/8/8/4K3 w - - 0 1'", out), 2);
    EXPECT_EQ(runTool("", out), 2);
}
#endif

}  // namespace
