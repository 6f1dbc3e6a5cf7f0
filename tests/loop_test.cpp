// The command table and the option scan: what each line does, and what it must not do.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "board/history.h"
#include "board/makemove.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/root.h"
#include "search/values.h"
#include "tests/support/address_space.h"
#include "tests/support/uci_io.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/session.h"
#include "uci/startup.h"
#include "uci/words.h"
#include "uci/options.h"

namespace {

using namespace support;

constexpr int FixedWin = MateBound + 1;   // where the buttons plant a won position

struct LoopTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        session.phase = SearchPhase::Idle;
        signals.stopRequested = 0;
        options.multiPv = 1;
        limits.untimed = 1;
        executeLine("setoption name Ponder value false");
    }
    static std::string run(const char* line) {
        OutputCapture output;
        executeLine(line);
        return output.text();
    }
};

TEST_F(LoopTest, UciListsIdentityAndOptions) {
    std::string expected = std::string("id name ") + Name64 + "\nid author Dravelmonton\n" + FullOptions;
    EXPECT_EQ(run("uci"), expected);
    session.phase = SearchPhase::Searching;   // also in the middle of a search
    EXPECT_EQ(run("uci"), expected);
}

// Whole-line commands must stand alone; "go", "position", "setoption" and "bench" are
// recognised by their first letters only. Spaces and tabs around a line do not count.
TEST_F(LoopTest, WholeLineCommandsMustStandAlone) {
    for (const char* line : {"Isready", "stop now", "is ready", "ucinewgame x", "", " \t "})
        EXPECT_EQ(run(line), "") << '"' << line << '"';
    for (const char* line : {"isready", " isready", "isready ", "\tisready", " \t isready\t \t"})
        EXPECT_EQ(run(line), "readyok\n") << '"' << line << '"';
    std::string identification = run("uci");
    EXPECT_EQ(run(" uci\t"), identification);
}

// Tabs separate like spaces, and runs like one: the words of every command are found.
TEST_F(LoopTest, TabsAndRunsOfBlanksSeparateWords) {
    char line[] = " \tposition\tstartpos \t moves\te2e4  e7e5\t";
    normalizeLine(line);
    EXPECT_STREQ(line, "position startpos moves e2e4 e7e5");
    executeLine("position\tstartpos\tmoves\te2e4");
    EXPECT_EQ(pos->gamePly, 1);
    executeLine("setoption\tname\tMultiPV  value\t\t4");
    EXPECT_EQ(options.multiPv, 4);
    executeLine("position startpos");
}

TEST_F(LoopTest, GoIsIgnoredDuringASearch) {
    session.phase = SearchPhase::Searching;
    signals.stopRequested = 0;
    EXPECT_EQ(run("go depth 3"), "");
    EXPECT_EQ(run("gone"), "");
    EXPECT_EQ(signals.stopRequested, 0);
    EXPECT_EQ(session.phase, SearchPhase::Searching);
}

struct OptionCase {
    const char* line;
    bool*       flag;
    bool        value;
};

TEST_F(LoopTest, CheckOptionsReadTheirValue) {
    // clang-format off
    const OptionCase cases[] = {
        {"setoption name Space Evaluation value true",  &evalOptions.spaceEvaluation, true},
        {"setoption name Space Evaluation value false", &evalOptions.spaceEvaluation, false},
        {"setoption name Aspiration Search value false", &options.aspiration,     false},
        {"setoption name Aspiration Search value true",  &options.aspiration,     true},
        {"setoption name 1/2 Ply Search value true",     &options.halfPly,        true},
        {"setoption name 1/2 Ply Search value false",    &options.halfPly,        false},
        {"setoption name Extended Info value false",     &options.extendedInfo,   false},
        {"setoption name Extended Info value true",      &options.extendedInfo,   true},
        {"setoption name Ponder value true",             &options.ponder,   true},
        {"setoption name Ponder",                        &options.ponder,   false},   // value past the line's end
        {"setoption name Ponder value true",             &options.ponder,   true},
        {"setoption name Ponder value  true",            &options.ponder,   true},    // a run of blanks is one
        {"setoption\tname Ponder value false",           &options.ponder,   false},
        {"setoption name ponder value TRUE",             &options.ponder,   true},    // names and values in
        {"setoption name EXTENDED INFO value False",     &options.extendedInfo,   false},   // any case
        {"setoption name extended info value tRuE",      &options.extendedInfo,   true},
        {"setoption name Ponder value xtrue",            &options.ponder,   false},   // value at a fixed distance
    };
    // clang-format on
    for (const OptionCase& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(*c.flag, c.value) << c.line;
    }
}

// The reset takes every default from the option table; the table keeps its size.
TEST_F(LoopTest, OptionResetRestoresEveryDefault) {
    for (const char* line : { "setoption name Ponder value true", "setoption name MultiPV value 7",
                              "setoption name Aspiration Search value false", "setoption name 1/2 Ply Search value true",
                              "setoption name Extended Info value false", "setoption name Space Evaluation value true",
                              "setoption name Favor value Black" })
        executeLine(line);
    const uint32_t entries = hashEntries;
    resetOptions();
    EXPECT_FALSE(options.ponder);
    EXPECT_EQ(options.multiPv, 1);
    EXPECT_TRUE(options.aspiration);
    EXPECT_FALSE(options.halfPly);
    EXPECT_TRUE(options.extendedInfo);
    EXPECT_FALSE(evalOptions.spaceEvaluation);
    EXPECT_EQ(evalOptions.favor, 0);
    EXPECT_EQ(hashEntries, entries);
}

TEST_F(LoopTest, FavorAndMultiPv) {
    const struct {
        const char* line;
        int         favorValue;
    } favors[] = {
        // clang-format off
        {"setoption name Favor value White", 1},
        {"setoption name Favor value None",  0},
        {"setoption name Favor value Black", -1},
        {"setoption name Favor",             0},
        {"setoption name favor value white", 1},
        {"setoption name FAVOR value BLACK", -1},
        {"setoption name Favor value none",  0},
        // clang-format on
    };
    for (auto& c : favors) {
        executeLine(c.line);
        EXPECT_EQ(evalOptions.favor, c.favorValue) << c.line;
    }
    signals.stopRequested = 0;
    executeLine("setoption name MultiPV value 3");
    EXPECT_EQ(options.multiPv, 3);
    EXPECT_EQ(signals.stopRequested, 1);   // a running search ends and shows the new count
    executeLine("setoption name MultiPV value 99999999999999999999");
    EXPECT_EQ(options.multiPv, MaxMultiPv);
}

// A spin value is clamped into the range the "uci" answer states, and a line without a number
// where the value stands leaves the option as it was: a search must always have a line to show.
TEST_F(LoopTest, MultiPvStaysWithinItsRange) {
    const struct {
        const char* line;
        int         lines;
    } cases[] = {
        // clang-format off
        {"setoption name MultiPV value 3",   3},
        {"setoption name MultiPV value 0",   1},
        {"setoption name MultiPV value 5",   5},
        {"setoption name MultiPV value -3",  1},
        {"setoption name MultiPV value 7",   7},
        {"setoption name MultiPV value abc", 7},
        {"setoption name MultiPV value",     7},
        {"setoption name MultiPV",           7},
        {"setoption value 3 name MultiPV",   7},
        {"setoption name MultiPV value 65",  MaxMultiPv},
        // clang-format on
    };
    for (auto& c : cases) {
        executeLine(c.line);
        EXPECT_EQ(options.multiPv, c.lines) << c.line;
    }
}

TEST_F(LoopTest, NumbersSaturateAndStopAtTheFirstNonDigit) {
    const struct {
        const char* text;
        int         value;
    } cases[] = {
        // clang-format off
        {"64", 64}, {"  \t17x", 17}, {"-5", -5}, {"+8", 8}, {"", 0}, {"x1", 0},
        {"99999999999999999999999", 2147483647}, {"-99999999999999999999999", INT_MIN},
        // clang-format on
    };
    for (auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}

// A word is copied up to the room given and measured whole; a move word has four or five
// letters, and anything longer or shorter is none, however it starts.
TEST_F(LoopTest, WordsAreCopiedCutToTheRoomAndMoveWordsHaveFourOrFiveLetters) {
    const struct {
        const char* word;
        int         length;
        const char* kept;       // in room for six
        int         moveLength;
    } cases[] = {
        // clang-format off
        {"e2e4 d2d4", 4, "e2e4",  4}, {"e7e8q", 5, "e7e8q", 5}, {"e2e4xyz", 7, "e2e4x", 0},
        {"e2e", 3, "e2e", 0},         {"", 0, "", 0},           {"e2e4q1 x", 6, "e2e4q", 0},
        // clang-format on
    };
    for (auto& c : cases) {
        char text[6] = "?????";
        EXPECT_EQ(copyWord(c.word, text, sizeof text), c.length) << c.word;
        EXPECT_STREQ(text, c.kept) << c.word;
        EXPECT_EQ(moveWordText(c.word, text), c.moveLength) << c.word;
    }
}

// During a pondering search "ponderhit" switches the clock on, and during any other search it
// changes nothing; while idle it prints only a result that a finished ponder search still
// holds back, and that only once.
TEST_F(LoopTest, PonderhitSwitchesTheClockOnAndReleasesOnlyAHeldResult) {
    session.phase = SearchPhase::Searching;
    for (const char* go : { "go depth 12", "go nodes 3000000", "go movetime 1000", "go infinite" }) {
        limits = parseGo(go).limits;   // as the driver installs them
        const GoLimits before = limits;
        EXPECT_EQ(run("ponderhit"), "") << go;
        EXPECT_EQ(limits.untimed, before.untimed) << go;
        EXPECT_EQ(limits.moveDeadline, before.moveDeadline) << go;
        EXPECT_EQ(signals.stopRequested, 0) << go;
    }
    limits = GoLimits();
    limits.untimed = 1;
    limits.ponderPending = 1;
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_EQ(limits.untimed, 0);
    EXPECT_EQ(limits.ponderPending, 0);
    session.phase = SearchPhase::Idle;
    EXPECT_EQ(run("ponderhit"), "");
    executeLine("position startpos");
    rootResult.bestMove = parseMove("e2e4");
    session.phase = SearchPhase::HoldingResult;
    std::string text = run("ponderhit");
    EXPECT_EQ(text.rfind("info nodes ", 0), 0u) << text;
    EXPECT_NE(text.find("bestmove e2e4"), std::string::npos) << text;
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_EQ(run("stop"), "");
}

// Hash sizes are clamped and lowered to a power of two; a search in progress keeps its table,
// and the "Hash" in "Clear Hash" is part of the button's name, not a size.
TEST_F(LoopTest, HashOptionResizesOnlyWhenIdle) {
    const struct {
        const char* line;
        uint32_t    entries;
    } cases[] = {
        // clang-format off
        {"setoption name Hash value 100", 4194304},
        {"setoption name Hash value 3",    262144},
        {"setoption name Hash value 8",    524288},
        {"setoption name Hash value -7",   262144},
        {"setoption name Hash value 8",    524288},
        {"setoption name Hash",            524288},   // no value: nothing to set
        {"setoption name Hash value x",    524288},
        {"setoption name Clear Hash",      524288},
        // Only the words after "name" name the option.
        {"setoption name Max Hash value 5", 524288},
        {"setoption name UCI_Opponent value none none computer Hash Basher", 524288},
        {"setoption name Hash value 16",  1048576},
        // clang-format on
    };
    for (auto& c : cases) {
        executeLine(c.line);
        EXPECT_EQ(hashEntries, c.entries) << c.line;
    }
    session.phase = SearchPhase::Searching;
    executeLine("setoption name Hash value 8");
    EXPECT_EQ(hashEntries, 1048576u);
    session.phase = SearchPhase::Idle;
    executeLine("setoption name Hash value 64");
    EXPECT_EQ(hashEntries, 4194304u);
}

#ifndef VESK_ASAN
// The old table goes first, so a size that fits alone is had; a size that does not fit at
// all gives the largest that does, and one info string line says so.
using LoopDeathTest = LoopTest;
TEST_F(LoopDeathTest, HashThatCannotBeHadIsSaidOnOneLine) {
    EXPECT_EXIT({
        executeLine("setoption name Hash value 32");
        limitAddressSpace(48u << 20);   // 64 MB fit once the 32 MB are gone, not beside them
        std::string fits = run("setoption name Hash value 64");
        if (fits != "" || hashEntries != 64 * 65536) exit(1);
        std::string tooBig = run("setoption name Hash value 1024");
        fprintf(stderr, "%s", tooBig.c_str());
        exit(tooBig == "info string Hash 1024: only 64 MB could be had\n" && hashEntries == 64 * 65536 ? 0 : 2);
    }, ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(LoopTest, ClearHashEmptiesBothTables) {
    TransTable[5].key = 77;
    TransTable[5].lowerDepth = 20;
    PvHash[9].key = 78;
    executeLine("setoption name Clear Hash");
    EXPECT_EQ(TransTable[5].key, 0u);
    EXPECT_EQ(TransTable[5].lowerDepth, 0);
    EXPECT_EQ(PvHash[9].key, 0u);
}

// "ucinewgame" also forgets the principal variations: what an earlier game proved must not
// answer for the new one (the table size stays).
TEST_F(LoopTest, NewGameEmptiesThePvTable) {
    executeLine("position startpos");
    storePv(0x0c1c, 40, 30);
    ASSERT_NE(findPvEntry(), nullptr);
    executeLine("ucinewgame");
    EXPECT_EQ(findPvEntry(), nullptr);
}

// The evaluation buttons judge the position set up, also when they arrive in the middle of
// a search, whose board stands at some node of the tree (here the one after e2e4, with the
// other side to move): the bounds go to the root, none to the node.
TEST_F(LoopTest, EvaluationButtonsActOnTheRoot) {
    const struct { const char* button; int lower, upper; } cases[] = {
        {"setoption name +- Evaluation", FixedWin, MateScore},
        {"setoption name -+ Evaluation", -MateScore, -FixedWin},
        {"setoption name = Evaluation", 0, 0},   // the draw is the PV entry's value 0
    };
    for (const auto& c : cases) {
        for (int during : {0, 1}) {
            executeLine("position startpos");
            clearHash();
            clearPvHash();
            if (during) makeMove(parseMove("e2e4"));
            PositionState* node = pos->current;
            session.phase = during ? SearchPhase::Searching : SearchPhase::Idle;
            executeLine(c.button);
            session.phase = SearchPhase::Idle;
            pos->current = pos->states;
            int alpha = -MateScore, beta = MateScore, value = 1;
            probeFixed(&alpha, &beta, &value);
            EXPECT_EQ(alpha, c.lower) << c.button << " during " << during;
            if (c.upper) {
                EXPECT_EQ(beta, c.upper) << c.button << " during " << during;
            }
            const PvHashEntry* pv = findPvEntry();
            EXPECT_EQ(pv != nullptr, c.lower == 0) << c.button << " during " << during;
            if (pv) {
                EXPECT_EQ(pv->value, 0) << c.button << " during " << during;
            }
            if (during) {
                pos->current = node;
                alpha = -MateScore, beta = MateScore;
                EXPECT_FALSE(probeFixed(&alpha, &beta, &value)) << c.button;
                EXPECT_EQ(alpha, -MateScore) << c.button;
                EXPECT_EQ(beta, MateScore) << c.button;
                EXPECT_EQ(findPvEntry(), nullptr) << c.button;
                unmakeMove(parseMove("e2e4"));
            }
        }
    }
    clearHash();
    clearPvHash();
}

// Each case plays a move list and names the position that must result and how many plies
// were taken from the list: a word that is not a legal move there ends the list.
struct PositionCase {
    const char* line;
    const char* result;
    int         plies;
};

// clang-format off
const PositionCase Positions[] = {
    {"position startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 2},
    {"position startpos moves", StartFen, 0},
    {"position startpos moves  e2e4   e7e5 ", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 2},
    {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2", "8/8/8/8/8/8/K7/7k b - - 1 1", 1},
    {"position startpos moves e2e4 e7e5 e1e3 d2d4", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 2},
    {"position startpos moves e2e4 xx e7e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1},
    {"position startpos moves e2e4q", StartFen, 0},
    {"position startpos moves e2e5", StartFen, 0},
    {"position startpos moves e7e5", StartFen, 0},
    {"position startpos moves e2e4e", StartFen, 0},
    {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", 0},
    {"position fen 4k3/8/8/8/8/8/3r4/4K3 w - - 0 1 moves e1e2", "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", 0},
    {"position fen 4k3/8/8/8/8/8/3r4/4K3 w - - 0 1 moves e1d2", "4k3/8/8/8/8/8/3K4/8 b - - 0 1", 1},
    {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2", 2},
    {"position fen 4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1 moves e1g1", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", 0},
    {"position fen 4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1 moves e1c1", "4k3/8/8/8/8/8/5r2/2KR3R b - - 1 1", 1},
    {"position fen 4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1 moves a1a2", "4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1", 0},
    {"position fen 4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1 moves e1e2", "4k3/8/8/8/8/8/4K3/R7 b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8n", "1N6/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8b", "1B6/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8r", "1R6/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8q", "1Q6/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8", "8/1P6/8/8/8/8/8/K6k w - - 0 1", 0},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8Q h1g1", "1Q6/8/8/8/8/8/8/K5k1 w - - 1 2", 2},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8N", "1N6/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 8/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7b8K", "8/1P6/8/8/8/8/8/K6k w - - 0 1", 0},
    {"position fen r7/1P6/8/8/8/8/8/K6k w - - 0 1 moves b7a8b", "B7/8/8/8/8/8/8/K6k b - - 0 1", 1},
    {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", 1},
    {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7 e2e1 e7e8", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 4},
};
// clang-format on

TEST_F(LoopTest, PositionPlaysLegalMovesIntoRecordZero) {
    for (const PositionCase& c : Positions) {
        EXPECT_EQ(run(c.line), "") << c.line;
        uint64_t played = pos->states[0].key;
        int      plies  = pos->gamePly;
        EXPECT_EQ(pos->current, pos->states) << c.line;
        ASSERT_TRUE(setupFromFen(c.result)) << c.result;
        EXPECT_EQ(played, pos->states[0].key) << c.line;
        EXPECT_EQ(plies, c.plies) << c.line;
    }
}

TEST_F(LoopTest, KeyHistoryHoldsTheWholeLine) {
    executeLine("position startpos");
    uint64_t start = pos->states[0].key;
    executeLine("position startpos moves e2e4");
    uint64_t afterE4 = pos->states[0].key;
    executeLine("position startpos moves e2e4 e7e5");
    EXPECT_EQ(pos->gamePly, 2);
    EXPECT_EQ(pos->keyHistory[0], start);
    EXPECT_EQ(pos->keyHistory[1], afterE4);
    EXPECT_EQ(pos->keyHistory[2], pos->states[0].key);
}

TEST_F(LoopTest, RejectedFenKeepsThePreviousPosition) {
    executeLine("position startpos moves e2e4");
    uint64_t key = pos->states[0].key;
    for (const char* line : {"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4",
                             "position fen 4k3/8/8/8/8/8/8/4K2q b - - 0 1",
                             "position fen ", "position startpos fen"}) {
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(pos->states[0].key, key) << line;
        EXPECT_EQ(pos->gamePly, 1) << line;
    }
}

// 5000 plies of knight shuffling: the line ends on the start position, KeyHistory keeps room
// for a search and still holds every ply the fifty-move count covers, and the count itself
// stays put instead of wrapping around its byte.
TEST_F(LoopTest, LongMoveListsKeepRepetitionsVisible) {
    executeLine("position startpos moves g1f3 g8f6 f3g1");
    uint64_t cycle[4] = {pos->keyHistory[0], pos->keyHistory[1], pos->keyHistory[2], pos->keyHistory[3]};
    std::string line = "position startpos moves";
    for (int i = 0; i < 1250; i++) line += " g1f3 g8f6 f3g1 f6g8";
    executeLine(line.c_str());
    const PositionState& root = pos->states[0];
    EXPECT_EQ(root.key, cycle[0]);
    EXPECT_EQ(root.fifty, RootFiftyCap);
    EXPECT_LE(pos->gamePly + MaxPly, KeyHistorySize);
    ASSERT_GE(pos->gamePly, root.fifty);
    for (int i = 0; i <= root.fifty; i++)
        ASSERT_EQ(pos->keyHistory[pos->gamePly - i], cycle[(4 - i % 4) % 4]) << i;
    executeLine((line + " e2e4 e7e5").c_str());
    EXPECT_EQ(pos->states[0].fifty, 0);
    EXPECT_EQ(pos->keyHistory[pos->gamePly], pos->states[0].key);
}

TEST_F(LoopTest, NewGameReturnsToTheStart) {
    executeLine("position startpos moves e2e4");
    options.multiPv = 4;
    executeLine("ucinewgame");
    EXPECT_EQ(pos->gamePly, 0);
    EXPECT_EQ(options.multiPv, 4);   // a GUI sets its options once, before all its games
    uint64_t key = pos->states[0].key;
    executeLine("position startpos moves e2e4");
    session.phase = SearchPhase::Searching;
    executeLine("ucinewgame");
    executeLine("uci");
    EXPECT_EQ(pos->gamePly, 1);   // neither resets under a running search
    session.phase = SearchPhase::Idle;
    executeLine("uci");
    EXPECT_EQ(pos->states[0].key, key);
}

// A new game forgets the history cells and every limit and stop signal of the last search, and sets
// up the start position; MultiPV, an option, keeps its value.
TEST_F(LoopTest, NewGameResetsHistoryAndTheSearchState) {
    cells->history[WhiteKnight][F3] = 0x4242;
    options.multiPv = 3;
    limits.untimed = 0;
    limits.maxDepth = 9;
    rootResult.completedDepth = 4;
    signals.stopRequested = 1;
    limits.hardLimit = 5;
    limits.softLimit = 6;
    rootResult.iterationTime = 7;
    limits.searchMovesOnly = 1;
    newGame();
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) ASSERT_EQ(cells->history[p][s], 1);
    EXPECT_EQ(options.multiPv, 3);
    options.multiPv = 1;
    EXPECT_EQ(limits.untimed, 1);
    EXPECT_EQ(limits.maxDepth, DepthUnset);
    EXPECT_EQ(rootResult.completedDepth, DepthUnset);
    EXPECT_EQ(signals.stopRequested | limits.searchMovesOnly, 0);
    EXPECT_EQ(limits.hardLimit | limits.softLimit | rootResult.iterationTime, 0);
    const uint64_t key = pos->states[0].key;
    ASSERT_TRUE(setupFromFen(StartFen));
    EXPECT_EQ(pos->states[0].key, key);
    EXPECT_EQ(pos->gamePly, 0);
}

// "stop" while idle answers only for a result held back, once; a held move that does not fit
// the root set up since is not replayed on it: the null move answers instead.
TEST_F(LoopTest, IdleStopReleasesOnlyAHeldResultThatFitsTheRoot) {
    executeLine("position startpos");
    rootResult.bestMove = parseMove("e2e4");
    EXPECT_EQ(run("stop"), "");
    session.phase = SearchPhase::HoldingResult;
    std::string text = run("stop");
    EXPECT_NE(text.find("bestmove e2e4"), std::string::npos) << text;
    EXPECT_EQ(run("stop"), "");
    executeLine("position startpos moves e2e4");
    session.phase = SearchPhase::HoldingResult;
    text = run("stop");
    EXPECT_EQ(text.rfind("info nodes ", 0), 0u) << text;
    EXPECT_NE(text.find("\nbestmove 0000\n"), std::string::npos) << text;
    EXPECT_EQ(rootResult.bestMove, parseMove("e2e4"));
    executeLine("position startpos");
}

}  // namespace
