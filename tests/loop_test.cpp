// The command table and the option scan: what each line does, and what it must not do.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/root.h"
#include "uci/control.h"
#include "uci/loop.h"
#include "tests/uci_io.h"

namespace {

struct LoopTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        searching = 0;
        stopRequested = 0;
        multiPv = 1;
        untimed = 1;
        executeLine("setoption name Ponder value false");
    }
    static std::string run(const char* line) {
        OutputCapture output;
        executeLine(line);
        return output.text();
    }
};

TEST_F(LoopTest, UciListsIdentityAndOptions) {
    std::string expected = std::string("id name Vesk 1.1 x64\nid author Dravelmonton\n") + FullOptions;
    EXPECT_EQ(run("uci"), expected);
    searching = 1;   // also in the middle of a search
    EXPECT_EQ(run("uci"), expected);
}

// Whole-line commands must stand alone; "go", "position", "setoption" and "bench" are
// recognised by their first letters only.
TEST_F(LoopTest, WholeLineCommandsMustStandAlone) {
    for (const char* line : {" uci", "uci ", "isready ", "Isready", "stop now", "quit ", "ucinewgame x", ""})
        EXPECT_EQ(run(line), "") << '"' << line << '"';
    EXPECT_EQ(run("isready"), "readyok\n");
}

TEST_F(LoopTest, GoIsIgnoredDuringASearch) {
    searching = 1;
    stopRequested = 0;
    EXPECT_EQ(run("go depth 3"), "");
    EXPECT_EQ(run("gone"), "");
    EXPECT_EQ(stopRequested, 0);
    EXPECT_EQ(searching, 1);
}

struct OptionCase {
    const char* line;
    bool*       flag;
    bool        value;
};

TEST_F(LoopTest, CheckOptionsReadTheirValue) {
    const OptionCase cases[] = {
        {"setoption name Space Evaluation value true",  &spaceEvaluation, true},
        {"setoption name Space Evaluation value false", &spaceEvaluation, false},
        {"setoption name Aspiration Search value false", &aspiration,     false},
        {"setoption name Aspiration Search value true",  &aspiration,     true},
        {"setoption name 1/2 Ply Search value true",     &halfPly,        true},
        {"setoption name 1/2 Ply Search value false",    &halfPly,        false},
        {"setoption name Extended Info value false",     &extendedInfo,   false},
        {"setoption name Extended Info value true",      &extendedInfo,   true},
        {"setoption name Ponder value true",             &ponderOption,   true},
        {"setoption name Ponder",                        &ponderOption,   false},   // value past the line's end
        {"setoption name Ponder value true",             &ponderOption,   true},
        {"setoption name Ponder value  true",            &ponderOption,   false},   // value at a fixed distance
        {"setoption  name   Ponder value true",          &ponderOption,   true},    // from the key word
    };
    for (const OptionCase& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(*c.flag, c.value) << c.line;
    }
}

TEST_F(LoopTest, FavorAndMultiPv) {
    const struct {
        const char* line;
        int         favorValue;
    } favors[] = {
        {"setoption name Favor value White", 1},
        {"setoption name Favor value None",  0},
        {"setoption name Favor value Black", -1},
        {"setoption name Favor",             0},
    };
    for (auto& c : favors) {
        executeLine(c.line);
        EXPECT_EQ(favor, c.favorValue) << c.line;
    }
    stopRequested = 0;
    executeLine("setoption name MultiPV value 3");
    EXPECT_EQ(multiPv, 3);
    EXPECT_EQ(stopRequested, 1);   // a running search ends and shows the new count
    executeLine("setoption name MultiPV value 0");
    EXPECT_EQ(multiPv, 0);
    executeLine("setoption name MultiPV value 99999999999999999999");
    EXPECT_GT(multiPv, 0);
}

TEST_F(LoopTest, NumbersSaturateAndStopAtTheFirstNonDigit) {
    const struct {
        const char* text;
        int         value;
    } cases[] = {
        {"64", 64}, {"  \t17x", 17}, {"-5", -5}, {"+8", 8}, {"", 0}, {"x1", 0},
        {"99999999999999999999999", 2147483647}, {"-99999999999999999999999", INT_MIN},
    };
    for (auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}

TEST_F(LoopTest, PonderhitSwitchesTheClockOnAndRepeatsTheResult) {
    untimed = 1;
    std::string text = run("ponderhit");
    EXPECT_EQ(untimed, 0);
    EXPECT_EQ(text.rfind("info nodes ", 0), 0u) << text;
}

// Hash sizes are clamped and lowered to a power of two; a search in progress keeps its table,
// and the "Hash" in "Clear Hash" is part of the button's name, not a size.
TEST_F(LoopTest, HashOptionResizesOnlyWhenIdle) {
    const struct {
        const char* line;
        uint32_t    entries;
    } cases[] = {
        {"setoption name Hash value 100", 4194304},
        {"setoption name Hash value 3",    262144},
        {"setoption name Hash value 8",    524288},
        {"setoption name Hash value -7",   262144},
        {"setoption name Hash",            262144},
        {"setoption name Hash value 8",    524288},
        {"setoption name Clear Hash",      524288},
    };
    for (auto& c : cases) {
        executeLine(c.line);
        EXPECT_EQ(hashEntries, c.entries) << c.line;
    }
    searching = 1;
    executeLine("setoption name Hash value 16");
    EXPECT_EQ(hashEntries, 524288u);
    searching = 0;
    executeLine("setoption name Hash value 64");
    EXPECT_EQ(hashEntries, 4194304u);
}

TEST_F(LoopTest, ClearHashEmptiesBothTables) {
    TransTable[5].key = 77;
    TransTable[5].lowerDepth = 20;
    PvHash[9].key = 78;
    executeLine("setoption name Clear Hash");
    EXPECT_EQ(TransTable[5].key, 0u);
    EXPECT_EQ(TransTable[5].lowerDepth, 0);
    EXPECT_EQ(PvHash[9].key, 0u);
}

}  // namespace
