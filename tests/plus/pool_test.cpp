// The plus build in-process: its option rows, Chess960 set-up through the option, and the
// searcher pool (helpers sharing one table, a stop that ends every searcher, one thread as one
// searcher). Linked against vesk-plus's core.
#include <gtest/gtest.h>
#include <string>
#include "base/build.h"
#include "board/setup.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/searcher.h"
#include "search/threads.h"
#include "support/engine_session.h"
#include "support/uci_io.h"
#include "uci/options.h"
#include "uci/session.h"

namespace {

using namespace support;

struct PoolTest : ::testing::Test {
    EngineSession engine;
    void SetUp() override { engine.open(); }
    void TearDown() override {
        engine.run({"setoption name Threads value 1", "setoption name UCI_Chess960 value false"});
        engine.close();
    }
    // The node count of the last line that has one.
    static uint64_t lastNodes(const std::string& out) {
        uint64_t nodes = 0;
        for (const std::string& line : linesStartingWith(out, "info")) {
            size_t at = line.find(" nodes ");
            if (at != std::string::npos) nodes = std::stoull(line.substr(at + 7));
        }
        return nodes;
    }
};

TEST(OptionRows, EachBuildListsItsOwnOptions) {
    struct Case { unsigned build; int lines; bool threads, eval; } cases[] = {
        {BasicBit, 4, false, false}, {FullBit, 12, false, true}, {PlusBit, 16, true, true}};
    for (const Case& c : cases) {
        OutputCapture output;
        printOptionsOf(c.build);
        const std::string text = output.text();
        SCOPED_TRACE(text);
        EXPECT_EQ(int(linesStartingWith(text, "option name ").size()), c.lines);
        EXPECT_EQ(text.find("option name Threads type spin") != std::string::npos, c.threads);
        EXPECT_EQ(text.find("option name UCI_Chess960 type check") != std::string::npos, c.threads);
        EXPECT_EQ(text.find("option name UCI_Elo type spin min 1000 max 2150 default 1500") != std::string::npos, c.threads);
        EXPECT_EQ(text.find("option name = Evaluation type button") != std::string::npos, c.eval);
    }
    EXPECT_EQ(ThisBuild, unsigned(PlusBit));
}

// The option sets the mode set-up reads a FEN by, and the position keeps the mode it was read
// with when the option changes afterwards.
TEST_F(PoolTest, Chess960OptionActsAtTheNextPosition) {
    const char* fen = "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9";
    engine.run({"setoption name UCI_Chess960 value true", fen});
    EXPECT_TRUE(pos->chess960);
    EXPECT_EQ(pos->states[0].castleRights, 15);
    engine.run({"setoption name UCI_Chess960 value false"});
    EXPECT_TRUE(pos->chess960);
    char buffer[128];
    writeFen(buffer);
    EXPECT_STREQ(buffer, "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9");
    // A castle is still written as the king taking its own rook.
    moveToText(parseMove("g1h1"), buffer);
    EXPECT_STREQ(buffer, "g1h1");
    engine.run({"position startpos"});
    EXPECT_FALSE(pos->chess960);
}

// One thread is the single searcher of the other programs: the same count as vesk prints for
// this search from a new game.
TEST_F(PoolTest, OneThreadIsOneSearcher) {
    std::string out = engine.run({"setoption name Threads value 1", "ucinewgame", "position startpos", "go depth 10"});
    EXPECT_EQ(searcherCount(), 1);
    EXPECT_EQ(helperNodes(), 0u);
    EXPECT_EQ(lastNodes(out), 121805u) << out;
}

// Two searchers on one table: the helper searches and its nodes
// count in what is printed, and the search ends with one answer.
TEST_F(PoolTest, TwoSearchersShareOneTable) {
    std::string out = engine.run({"setoption name Threads value 2", "ucinewgame", "position startpos", "go depth 11"});
    EXPECT_EQ(searcherCount(), 2);
    EXPECT_GT(helperNodes(), 0u);
    EXPECT_GT(lastNodes(out), cells->nodes);
    EXPECT_EQ(linesStartingWith(out, "bestmove").size(), 1u) << out;
}

// A stop waiting when an infinite search starts ends it at its first poll, and the helpers with
// it: the search returns with every helper idle, which only a stop that reached them allows.
TEST_F(PoolTest, StopEndsEverySearcher) {
    engine.run({"setoption name Threads value 3", "ucinewgame", "position startpos"});
    engine.send("stop");
    std::string out = engine.run({"go infinite"});
    EXPECT_EQ(session.phase, SearchPhase::Idle);
    EXPECT_EQ(linesStartingWith(out, "bestmove").size(), 1u) << out;
    // Idle helpers take a new round at once: a second search runs to its depth.
    out = engine.run({"go depth 6"});
    EXPECT_EQ(linesStartingWith(out, "bestmove").size(), 1u) << out;
}

// The level options reach the search through their rows: the lowest level stops after one ply
// and answers with its depth on the closing line; off again, a search deepens as it did.
TEST_F(PoolTest, LevelOptionsReachTheSearch) {
    auto closing = [](const std::string& out) {
        std::vector<std::string> lines = linesStartingWith(out, "info depth ");
        return lines.empty() ? std::string() : lines.back();
    };
    std::string level = engine.run({"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1000",
                                    "position startpos", "go wtime 60000 btime 60000"});
    EXPECT_EQ(closing(level).rfind("info depth 1 seldepth ", 0), 0u) << level;
    std::string full = engine.run({"setoption name UCI_LimitStrength value false", "go depth 4"});
    EXPECT_EQ(closing(full).rfind("info depth 4 seldepth ", 0), 0u) << full;
}

}  // namespace
