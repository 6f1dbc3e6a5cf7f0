// vesk-tool perft and divide: published leaf counts at shallow depths, the divide listing, and
// the answers to arguments that do not make a position.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

const std::string Tool = std::string(VESK_BIN_DIR) + "/vesk-tool";

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool with the arguments (already quoted for the shell); stderr is discarded.
ToolRun runTool(const std::string& args) {
    ToolRun run{ -1, "" };
    FILE* pipe = popen((Tool + " " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool toolBuilt() {
    FILE* f = fopen(Tool.c_str(), "r");
    if (f) fclose(f);
    return f != nullptr;
}

const char* const StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const Position3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
const char* const Position4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
const char* const Position5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
const char* const Position6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

TEST(PerftTest, PublishedCounts) {
    if (!toolBuilt()) GTEST_SKIP() << "vesk-tool is not built";
    struct Case { const char* fen; int depth; const char* nodes; };
    // clang-format off
    const Case cases[] = {
        { StartPosition, 1, "20" },      { StartPosition, 3, "8902" },    { StartPosition, 4, "197281" },
        { Kiwipete, 1, "48" },           { Kiwipete, 3, "97862" },        { Kiwipete, 4, "4085603" },
        { Position3, 4, "43238" },       { Position3, 5, "674624" },
        { Position4, 3, "9467" },        { Position4, 4, "422333" },
        { Position5, 3, "62379" },       { Position5, 4, "2103487" },
        { Position6, 3, "89890" },       { Position6, 4, "3894594" },
        // Promotions to every piece, with and without capture, and en passant out of check.
        { "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, "182838" },
        { "8/8/8/2pP4/1K6/8/8/7k w - c6 0 1", 3, "223" },
        { "8/8/8/8/8/8/8/K6k w - - 0 1", 0, "1" },
    };
    // clang-format on
    for (const Case& c : cases) {
        ToolRun run = runTool("perft " + std::to_string(c.depth) + " " + c.fen);
        EXPECT_EQ(run.status, 0) << c.fen;
        EXPECT_EQ(run.out, std::string(c.nodes) + "\n") << c.fen << " depth " << c.depth;
    }
}

// Each root move on its own line, the four promotion pieces among them, and the total last.
TEST(PerftTest, DivideListsEveryRootMove) {
    if (!toolBuilt()) GTEST_SKIP() << "vesk-tool is not built";
    ToolRun run = runTool("divide 2 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "b7b8q: 3\nb7b8n: 4\nb7b8r: 3\nb7b8b: 5\n"
              "e1d1: 5\ne1f1: 5\ne1d2: 5\ne1e2: 5\ne1f2: 5\n"
              "total: 40\n");
}

TEST(PerftTest, BadArgumentsExitWithStatus2) {
    if (!toolBuilt()) GTEST_SKIP() << "vesk-tool is not built";
    const char* cases[] = {
        "perft",
        "perft 3",
        "perft x 8/8/8/8/8/8/8/K6k w - - 0 1",
        "perft -1 8/8/8/8/8/8/8/K6k w - - 0 1",
        "perft 200 8/8/8/8/8/8/8/K6k w - - 0 1",
        "divide 0 8/8/8/8/8/8/8/K6k w - - 0 1",
        "perft 2 8/8/8/8/8/8/8/K7 w - - 0 1",              // no black king
        "perft 2 8/8/8/8/8/8/8/KQ5k w - - 0 1",           // Black to move would be taken
        "perft 2 garbage",
        "divide 2 ''",
    };
    for (const char* args : cases) {
        ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

}  // namespace
