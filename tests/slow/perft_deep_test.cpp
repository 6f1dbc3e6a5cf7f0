// vesk-tool perft at the depths where the published counts pass ten million leaves.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace {

const std::string Tool = std::string(VESK_BIN_DIR) + "/vesk-tool";

// Returns all that the tool prints. Its error stream is merged in, so a diagnostic breaks the
// comparison and shows up in the failure message. The FEN is unquoted, so the shell passes its
// fields as separate arguments.
std::string perft(int depth, const char* fen) {
    std::string out;
    FILE* pipe = popen((Tool + " perft " + std::to_string(depth) + " " + fen + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot start vesk-tool";
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

// Parameters are the FEN, the depth and the expected leaf count as text.
struct DeepPerft : ::testing::TestWithParam<std::tuple<const char*, int, const char*>> {};

TEST_P(DeepPerft, MatchesPublishedCount) {
    const auto& [fen, depth, nodes] = GetParam();
    // popen starts a shell, which succeeds even when the tool is absent, so a missing binary has
    // to be detected here to skip instead of failing.
    if (FILE* f = fopen(Tool.c_str(), "r")) fclose(f);
    else GTEST_SKIP() << "vesk-tool is not built";
    // The match is exact: the digits, one newline and nothing else.
    EXPECT_EQ(perft(depth, fen), std::string(nodes) + "\n") << fen << " depth " << depth;
}

INSTANTIATE_TEST_SUITE_P(Published, DeepPerft, ::testing::Values(
    std::make_tuple("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, "119060324"),
    std::make_tuple("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, "193690690"),
    std::make_tuple("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, "11030083"),
    std::make_tuple("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, "15833292"),
    std::make_tuple("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, "89941194"),
    std::make_tuple("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, "164075551")));

}  // namespace
