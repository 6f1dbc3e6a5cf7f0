// Search reports: score text, the bound an info line names, the principal variation rebuilt
// from the hash tables, and the final bestmove line.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "base/platform.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/report.h"
#include "search/root.h"
#include "uci/startup.h"

namespace {

struct ReportTest : ::testing::Test {
    void SetUp() override {
        initEngine();
        clearHash();
        clearPvHash();
        setupFromFen(StartFen);
        rootResult.startTime = tickCount();
    }
    static std::string captured(void (*print)()) {
        fflush(stdout);
        testing::internal::CaptureStdout();
        print();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    static Move move(const char* text) { return parseMove(text); }
};

// Plants a line of PV-hash moves from the current position and returns to it.
void plantLine(const std::vector<Move>& line) {
    for (Move m : line) { storePv(m, 0, 20); makeMove(m); }
    for (size_t i = line.size(); i-- > 0; ) unmakeMove(line[i]);
}

std::string lineText(const Move* line, int length) {
    std::string text;
    for (int i = 0; i < length; i++) {
        char buffer[8];
        moveToText(line[i], buffer);
        text += (i ? " " : "") + std::string(buffer);
    }
    return text;
}

TEST_F(ReportTest, ScoreTextTurnsMateScoresIntoMoves) {
    struct Case { int score; const char* prefix; int number; };
    // clang-format off
    const Case cases[] = {
        { 0,            "cp ",   0 },
        { 30000,        "cp ",   30000 },
        { -30000,       "cp ",   -30000 },
        { 30001,        "cp ",   30000 },   // the permanent bound of the evaluation buttons
        { -30001,       "cp ",   -30000 },
        { 32760 - 256,  "mate ", 128 },     // the longest mate a line can carry
        { 32760 - 257,  "cp ",   30000 },
        { 32760 - 1,    "mate ", 1 },
        { 32760 - 3,    "mate ", 2 },
        { 32760 - 5,    "mate ", 3 },
        { 2 - 32760,    "mate ", -1 },
        { 4 - 32760,    "mate ", -2 },
    };
    // clang-format on
    for (const Case& c : cases) {
        const char* prefix;
        EXPECT_EQ(scoreText(c.score, &prefix), c.number) << c.score;
        EXPECT_STREQ(prefix, c.prefix) << c.score;
    }
}

TEST_F(ReportTest, InfoLineNamesTheBoundOfTheRawScore) {
    struct Case { int alpha, beta, score; const char* text; };
    // clang-format off
    const Case cases[] = {
        { -10,    10,    3,          "score cp 3 nodes" },
        { -10,    10,    10,         "score cp 10 lowerbound nodes" },
        { -10,    10,    -10,        "score cp -10 upperbound nodes" },
        { -32760, 32760, 32760 - 5,  "score mate 3 nodes" },
        { 100,    200,   4 - 32760,  "score mate -2 upperbound nodes" },
    };
    // clang-format on
    pos->states[0].moves[0] = move("e2e4");
    pos->states[0].moves[1] = 0;
    for (const Case& c : cases) {
        fflush(stdout);
        testing::internal::CaptureStdout();
        printInfo(7, c.alpha, c.beta, c.score);
        std::string out = testing::internal::GetCapturedStdout();
        int seldepth = -1, number = 0, length = 0;
        unsigned long long count = 0, speed = 0;
        char kind[8] = "";
        EXPECT_EQ(sscanf(out.c_str(), "info depth 7 seldepth %d score %7s %d", &seldepth, kind, &number), 3) << out;
        EXPECT_GE(seldepth, 0) << out;
        size_t nodesAt = out.find(" nodes ");
        ASSERT_NE(nodesAt, std::string::npos) << out;
        EXPECT_EQ(sscanf(out.c_str() + nodesAt, " nodes %llu nps %llu pv e2e4\n%n", &count, &speed, &length), 2) << out;
        EXPECT_EQ(size_t(length), out.size() - nodesAt) << out;
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
    }
}

TEST_F(ReportTest, InfoLineNeedsARootMove) {
    pos->states[0].moves[0] = 0;
    EXPECT_EQ(captured([] { printInfo(7, -10, 10, 0); }), "");
}

// The printed line ends with the move that reaches a position the search scores as a draw,
// also when that is the line's first move; the walk behind it, which feeds the tables, goes
// on as before.
TEST_F(ReportTest, PrincipalVariationEndsWithTheDrawingMove) {
    struct Case { const char* fen; std::vector<const char*> line; const char* pv; };
    // clang-format off
    const Case cases[] = {
        // Back to the position right after the last irreversible move, and to a later one.
        { StartFen, { "g1f3", "g8f6", "f3g1", "f6g8", "g1f3" }, " pv g1f3 g8f6 f3g1 f6g8\n" },
        { "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1",
          { "g8f6", "f3g1", "f6g8", "g1f3", "g8f6" }, " pv g8f6 f3g1 f6g8 g1f3\n" },
        // The fifty-move limit, reached by the second move and by the first.
        { "4k3/8/8/8/8/8/8/R3K3 w - - 98 80", { "a1a2", "e8d8", "a2a3" }, " pv a1a2 e8d8\n" },
        { "4k3/8/8/8/8/8/8/R3K3 w - - 99 80", { "a1a2", "e8d8", "a2a3" }, " pv a1a2\n" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        clearHash();
        clearPvHash();
        ASSERT_TRUE(setupFromFen(c.fen));
        std::vector<Move> line;
        for (const char* text : c.line) {
            line.push_back(move(text));
            makeMove(line.back());
        }
        for (size_t i = line.size(); i-- > 0; ) unmakeMove(line[i]);
        plantLine(line);
        pos->states[0].moves[0] = line[0];
        pos->states[0].moves[1] = 0;
        uint64_t key = pos->current->key;
        std::string out = captured([] { printInfo(5, -32760, 32760, 0); });
        EXPECT_NE(out.find(c.pv), std::string::npos) << out;
        EXPECT_EQ(pos->current, pos->states);
        EXPECT_EQ(pos->current->key, key);
    }
}

// A walk that could go on for ever (every position new) stops at 64 moves and leaves the
// root as it found it.
TEST_F(ReportTest, PrincipalVariationHoldsAtMostSixtyFourMoves) {
    // Quiet moves only, so that the material (and with it the supply of new positions) lasts.
    std::set<uint64_t> seen = { pos->current->key };
    std::vector<Move> line;
    while (line.size() < 70) {
        evaluate();
        ScoredMove list[MaxMoves];
        Bitboard byEnemy = pos->current->turn == White ? pos->current->blackAttacks : pos->current->whiteAttacks;
        ScoredMove* end = byEnemy & pos->board.bitboards[WhiteKing + pos->current->turn] ? generateEvasions(list)
                                                                               : generateQuiets(list);
        Move chosen = 0;
        for (ScoredMove* entry = list; entry < end && !chosen; entry++) {
            Move m = Move(*entry);
            makeMove(m);
            if (lastMoveWasLegal() && seen.insert(pos->current->key).second) chosen = m;
            unmakeMove(m);
        }
        ASSERT_NE(chosen, 0) << line.size() << " " << lineText(line.data(), int(line.size()));
        storePv(chosen, 0, 20);
        makeMove(chosen);
        line.push_back(chosen);
    }
    for (size_t i = line.size(); i-- > 0; ) unmakeMove(line[i]);
    uint64_t key = pos->current->key;

    startPvLine(0, MaxPvLength);
    collectPv();
    EXPECT_EQ(pvLineLength(), MaxPvLength);
    EXPECT_EQ(searcher->pvLine[MaxPvLength], 0);
    EXPECT_EQ(lineText(searcher->pvLine, MaxPvLength), lineText(line.data(), MaxPvLength));
    EXPECT_EQ(pos->current, pos->states);
    EXPECT_EQ(pos->current->key, key);
}

// The remembered best move is printed only where it is legal; the ponder move is the
// hash reply, when there is one.
TEST_F(ReportTest, BestMoveLineNeedsALegalMove) {
    struct Case { const char* fen; const char* best; const char* reply; const char* line; };
    // clang-format off
    const Case cases[] = {
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e2e4", nullptr, "bestmove 0000\n" },
        { "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1",                             "e2c3", nullptr, "bestmove 0000\n" },
        { StartFen,                                                         "e2e4", nullptr, "bestmove e2e4\n" },
        { StartFen,                                                         "e2e4", "e7e5",  "bestmove e2e4 ponder e7e5\n" },
        { StartFen,                                                         nullptr, nullptr, "bestmove 0000\n" },
    };
    // clang-format on
    for (const Case& c : cases) {
        clearHash();
        clearPvHash();
        ASSERT_TRUE(setupFromFen(c.fen));
        rootResult.bestMove = c.best ? move(c.best) : 0;
        rootResult.bestScore = 32755;   // a mate, as the info lines print it
        if (c.reply) {
            makeMove(rootResult.bestMove);
            storePv(move(c.reply), 0, 20);
            unmakeMove(rootResult.bestMove);
        }
        char expected[64];
        snprintf(expected, sizeof expected, "info nodes %llu score mate 3\n%s",
                 (unsigned long long)cells->nodes, c.line);
        EXPECT_EQ(captured([] { printBestMove(rootResult.bestMove, rootResult.bestScore); }), expected) << c.fen << " " << (c.best ? c.best : "-");
        EXPECT_EQ(pos->current, pos->states);
    }
}

}  // namespace
