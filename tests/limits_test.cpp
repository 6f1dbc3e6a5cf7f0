// Transcripts of the search limits and of the answers a GUI counts on: every "go" ends with
// exactly one bestmove, at the time or node count it asked for, and waits when it must.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "tests/support/engine_process.h"
#include "tests/support/plus_lines.h"

namespace {

using namespace support;

const char Promotions[] = "position fen 8/PPPPPPPP/k7/8/8/K7/pppppppp/8 w - - 0 1";
const char Middlegame[] = "position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";
const char MateInTwo[]  = "position fen k7/8/2K5/8/8/8/8/7Q w - - 0 80";

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Nothing more waits in the output: an isready is answered with nothing before it.
void expectQuiet(Engine& engine, const std::string& what) {
    engine.line("isready");
    EXPECT_EQ(joined(engine.until("readyok")), "readyok\n") << what;
}

// The count of the final "info nodes N score ..." line.
long long finalNodes(const std::vector<std::string>& out) {
    for (auto line = out.rbegin(); line != out.rend(); ++line)
        if (line->rfind("info nodes ", 0) == 0) return atoll(line->c_str() + 11);
    return -1;
}

// A movetime answer comes by the time asked for, counted from the moment the line was sent,
// even below what one iteration needs and in a position whose captures explode. The bound
// allows for a loaded test machine; a movetime that is not obeyed misses it by far.
TEST(LimitsTest, MoveTimeAnswersInTime) {
    START_READY_ENGINE(engine, "vesk");
    for (const char* position : {"position startpos", Middlegame, Promotions}) {
        for (int movetime : {1, 10, 100, 1000}) {
            engine.line(position);
            expectQuiet(engine, position);
            auto start = Clock::now();
            engine.line("go movetime " + std::to_string(movetime));
            std::vector<std::string> out = engine.until("bestmove", 10000);
            long long took = millisecondsSince(start);
            ASSERT_EQ(out.back().rfind("bestmove ", 0), 0u) << position << " " << movetime << "\n" << joined(out);
            EXPECT_LE(took, movetime + 25) << position << " movetime " << movetime;
            if (movetime >= 100) {
                EXPECT_GE(took, movetime / 2) << position << " movetime " << movetime;
            }
            expectQuiet(engine, position);
        }
    }
}

// A node limit ends the search within a few nodes of the limit (PV walks between two node
// tests are the only excess), and the same limit gives the same move and count in every build
// (vesk-plus's lines read in the others' words).
TEST(LimitsTest, NodeLimitIsExactAndTheSameInEveryBuild) {
    std::vector<std::string> reference;
    for (const char* build : {"vesk", "vesk-32", "vesk-32-basic", "vesk-plus"}) {
        START_READY_ENGINE(engine, build);
        const bool plus   = !strcmp(build, "vesk-plus");
        auto       answer = [&] {
            std::vector<std::string> out = engine.until("bestmove", 20000);
            return plus ? asPlainLines(out) : out;
        };
        std::vector<std::string> answers;
        for (const char* position : {"position startpos", Middlegame, Promotions}) {
            for (int limit : {1, 1000, 20000}) {
                engine.line(position);
                engine.line("go nodes " + std::to_string(limit));
                std::vector<std::string> out = answer();
                ASSERT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
                long long count = finalNodes(out);
                EXPECT_GE(count, limit) << build << " " << position;
                EXPECT_LE(count, limit + 64) << build << " " << position;
                answers.push_back(out[out.size() - 2] + " " + out.back());
            }
        }
        engine.line("position startpos");   // the limit combines with a depth: the first one ends it
        engine.line("go depth 2 nodes 1000000");
        EXPECT_LT(finalNodes(answer()), 1000000);
        engine.line("go depth 30 nodes 3000");
        EXPECT_EQ(finalNodes(answer()), 3000);
        if (reference.empty()) {
            reference = answers;
        } else {
            EXPECT_EQ(joined(answers), joined(reference)) << build;
        }
    }
}

// "go mate N" ends with the iteration that proves a mate in N or fewer moves, printing its
// line; without such a mate it runs like an unclocked search, until "stop".
TEST(LimitsTest, MateLimitEndsAtTheProof) {
    START_READY_ENGINE(engine, "vesk");
    engine.line(MateInTwo);
    engine.line("go mate 3");
    std::vector<std::string> out = engine.until("bestmove", 10000);
    ASSERT_GE(out.size(), 3u);
    const std::string& proof = out[out.size() - 3];
    ASSERT_NE(proof.find(" score mate "), std::string::npos) << joined(out);
    int moves = atoi(proof.c_str() + proof.find(" score mate ") + 12);
    EXPECT_TRUE(moves >= 1 && moves <= 3) << proof;
    EXPECT_EQ(out[out.size() - 2].rfind("info nodes ", 0), 0u);
    EXPECT_NE(out[out.size() - 2].find(" score mate " + std::to_string(moves)), std::string::npos) << joined(out);
    engine.line("go mate 1");   // the mate takes two moves: no proof comes
    std::string early;
    EXPECT_FALSE(engine.next(early, 300) && early.rfind("bestmove", 0) == 0) << early;
    engine.line("stop");
    out = engine.until("bestmove", 5000);
    EXPECT_EQ(countPrefix(out, "bestmove "), 1) << joined(out);
    expectQuiet(engine, "after go mate");
}

// Each form of a held-back result answers once, at "ponderhit" or "stop" and not before,
// also when a depth, node or mate limit ended the iterations long before.
TEST(LimitsTest, PonderAndInfiniteHoldTheirResult) {
    START_READY_ENGINE(engine, "vesk");
    // clang-format off
    const struct { const char* go; const char* release; } cases[] = {
        {"go ponder depth 4 wtime 10000 btime 10000", "ponderhit"},
        {"go ponder depth 4 wtime 10000 btime 10000", "stop"},
        {"go depth 3 infinite", "stop"},
        {"go infinite depth 3", "stop"},
        {"go infinite nodes 2000", "stop"},
        {"go ponder nodes 2000", "ponderhit"},
        {"go infinite mate 5", "stop"},
    };
    // clang-format on
    for (auto& c : cases) {
        engine.line(MateInTwo);
        engine.line(c.go);
        std::string spontaneous;
        bool early = false;
        for (auto start = Clock::now(); millisecondsSince(start) < 400 && !early;)
            if (engine.next(spontaneous, 50)) early = spontaneous.rfind("bestmove", 0) == 0;
        EXPECT_FALSE(early) << c.go;
        expectQuiet(engine, c.go);
        engine.line(c.release);
        std::vector<std::string> out = engine.until("bestmove", 5000);
        EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << c.go << "\n" << joined(out);
        engine.line("stop");
        engine.line("ponderhit");
        expectQuiet(engine, c.go);
    }
}

// Clock words make a search clocked wherever they stand; a depth only caps it. Each of
// these answers well within the clock it was given, without a "stop".
TEST(LimitsTest, ClockIsKeptWhateverTheWordOrder) {
    START_READY_ENGINE(engine, "vesk");
    const struct { const char* position; const char* go; int clockMs; } cases[] = {
        {"position startpos moves e2e4", "go wtime 1000 btime 1000 depth 40", 1000},
        {"position startpos", "go wtime 500 btime 500 searchmoves e2e4 d2d4 depth 30", 500},
        {"position startpos", "go depth 30 nodes 900000000 wtime 500 btime 500", 500},
    };
    for (const auto& c : cases) {
        engine.line(c.position);
        expectQuiet(engine, c.go);
        auto start = Clock::now();
        engine.line(c.go);
        std::vector<std::string> out = engine.until("bestmove", 5000);
        long long took = millisecondsSince(start);
        ASSERT_EQ(out.back().rfind("bestmove ", 0), 0u) << c.go << "\n" << joined(out);
        EXPECT_LE(took, c.clockMs) << c.go;
        if (strstr(c.go, "searchmoves")) {
            EXPECT_TRUE(out.back().rfind("bestmove e2e4", 0) == 0 || out.back().rfind("bestmove d2d4", 0) == 0)
                << out.back();
        }
    }
}

// With "ponder" a movetime runs from the "ponderhit".
TEST(LimitsTest, PonderedMoveTimeStartsAtPonderhit) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos moves e2e4");
    engine.line("go ponder movetime 300");
    std::string spontaneous;
    bool early = false;
    for (auto start = Clock::now(); millisecondsSince(start) < 600 && !early;)
        if (engine.next(spontaneous, 50)) early = spontaneous.rfind("bestmove", 0) == 0;
    EXPECT_FALSE(early);
    auto hit = Clock::now();
    engine.line("ponderhit");
    std::vector<std::string> out = engine.until("bestmove", 5000);
    long long took = millisecondsSince(hit);
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
    EXPECT_GE(took, 150);
    EXPECT_LE(took, 325);
}

// The races a GUI runs into: a "stop" that crosses the engine's own answer, and a stop or
// ponderhit with nothing to release. Every "go" gets exactly one bestmove.
TEST(LimitsTest, StopRacesGiveOneBestmovePerGo) {
    START_READY_ENGINE(engine, "vesk");
    int gos = 0;
    for (int round = 0; round < 20; round++) {
        for (const char* go : {"go depth 1", "go wtime 100 btime 100", "go movetime 5", "go nodes 500"}) {
            engine.line(round % 2 ? "position startpos" : Promotions);
            engine.line(go);
            engine.line("stop");
            gos++;
        }
        engine.line("ponderhit");
        engine.line("stop");
    }
    engine.line("isready");
    std::vector<std::string> out = engine.until("readyok", 60000);
    EXPECT_EQ(out.back(), "readyok");
    EXPECT_EQ(countPrefix(out, "bestmove "), gos) << joined(out);
}

// In the promotion position the quiescence search explodes; isready, stop and a short
// clock are still answered at once, and quit ends the engine at once.
TEST(LimitsTest, PromotionPositionStillAnswersAtOnce) {
    START_READY_ENGINE(engine, "vesk");
    engine.line(Promotions);
    engine.line("go infinite");
    usleep(100000);
    auto start = Clock::now();
    engine.line("isready");
    EXPECT_EQ(engine.until("readyok", 5000).back(), "readyok");
    EXPECT_LT(millisecondsSince(start), 200);
    start = Clock::now();
    engine.line("stop");
    EXPECT_EQ(engine.until("bestmove", 5000).back().rfind("bestmove ", 0), 0u);
    EXPECT_LT(millisecondsSince(start), 200);
    start = Clock::now();
    engine.line("go wtime 5000 btime 5000");
    EXPECT_EQ(engine.until("bestmove", 10000).back().rfind("bestmove ", 0), 0u);
    EXPECT_LT(millisecondsSince(start), 2000);   // the hard limit is 1333 ms
    engine.line("go infinite");
    usleep(100000);
    start = Clock::now();
    engine.line("quit");
    EXPECT_EQ(engine.status(5000), 0);
    EXPECT_LT(millisecondsSince(start), 500);
}

// The MultiPV option survives a clocked search (which follows one line) and a new game.
TEST(LimitsTest, MultiPvOptionStaysSet) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("setoption name multipv value 2");
    engine.line("ucinewgame");
    engine.line("position startpos");
    engine.line("go wtime 500 btime 500");
    EXPECT_EQ(countPrefix(engine.until("bestmove"), "info multipv "), 0);
    engine.line("ucinewgame");
    engine.line("position startpos");
    engine.line("go depth 3");
    std::vector<std::string> out = engine.until("bestmove");
    EXPECT_GT(countPrefix(out, "info multipv 2 "), 0) << joined(out);
}

// The half-move clock of a FEN counts: a mate that needs the fiftieth move is no mate. The
// final line tells a mate as a mate.
TEST(LimitsTest, FenClockAndFinalMateScore) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position fen k7/8/2K5/8/8/8/8/7Q w - - 99 80");
    engine.line("go depth 4");
    std::vector<std::string> out = engine.until("bestmove");
    EXPECT_EQ(joined(out).find("score mate"), std::string::npos) << joined(out);
    engine.line("ucinewgame");   // the table holds the drawn scores of the same positions
    engine.line(MateInTwo);
    engine.line("go depth 4");
    out = engine.until("bestmove");
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2].substr(out[out.size() - 2].find(" score")), " score mate 2") << joined(out);
}

// Tabs and runs of blanks separate words, blanks around a line do not count, and a last
// line without its line feed is read.
TEST(LimitsTest, WhitespaceAsUciSendsIt) {
    START_ENGINE(engine, "vesk");
    engine.line("  \tisready \t");
    EXPECT_EQ(engine.until("readyok", 5000).back(), "readyok");
    engine.line("position\tstartpos\tmoves\te2e4  \t e7e5");
    engine.line("go\tdepth\t3");
    EXPECT_EQ(engine.until("bestmove", 5000).back().rfind("bestmove ", 0), 0u);
    engine.line("d");
    std::vector<std::string> out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, "Fen: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"), 1)
        << joined(out);
    engine.send("isready");
    engine.closeInput();
    EXPECT_EQ(engine.rest().back(), "readyok");
    EXPECT_EQ(engine.status(), 0);
}

// What a shell command line prints, both output streams.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
    return out;
}

// What the developer tool prints for a position, from its command line.
std::string tool(const std::string& arguments) {
    return output(std::string(VESK_BIN_DIR) + "/vesk-tool " + arguments);
}

// "d", "eval" and "go perft" show the position as the tool does; only when no search runs.
TEST(LimitsTest, DiagramEvaluationAndPerft) {
    START_READY_ENGINE(engine, "vesk");
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 3 17";
    engine.line("position fen " + fen);
    engine.line("d");
    std::vector<std::string> out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, " | r |   |   |   | k |   |   | r | 8"), 1) << joined(out);
    EXPECT_EQ(countPrefix(out, "Fen: " + fen), 1) << joined(out);
    EXPECT_EQ(out.back().size(), 5u + 16u);

    engine.line("eval");
    engine.line("isready");
    out = engine.until("readyok");
    out.pop_back();
    EXPECT_EQ(joined(out), tool("eval --verbose " + fen));

    engine.line("go perft 3");
    out = engine.until("Nodes searched: ", 20000);
    std::string divide = tool("divide 3 " + fen);
    std::string total = divide.substr(divide.rfind("total: ") + 7);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.back(), "Nodes searched: " + total.substr(0, total.size() - 1));
    EXPECT_EQ(out[out.size() - 2], "");
    EXPECT_EQ(joined(std::vector<std::string>(out.begin(), out.end() - 2)), divide.substr(0, divide.rfind("total: ")));

    engine.line("go infinite");   // ignored during a search
    engine.line("d");
    engine.line("go perft 2");
    engine.line("stop");
    out = engine.until("bestmove");
    EXPECT_EQ(countPrefix(out, "Fen: ") + countPrefix(out, "Nodes searched"), 0) << joined(out);
    engine.line("go perft 7");   // long: stop ends it, isready is answered meanwhile
    engine.line("isready");
    EXPECT_EQ(engine.until("readyok", 5000).back(), "readyok");
    engine.line("stop");
    expectQuiet(engine, "after a stopped perft");
}

// A perft typed ahead of "quit" or of the end of input counts to its end, as the benchmark
// does: the closing line is there, and nothing after "quit" is answered.
TEST(LimitsTest, PerftTypedAheadOfTheEndRunsToItsEnd) {
    for (const char* input : {"go perft 4\\n", "go perft 4\\nquit\\nisready\\n", "go perft 4"}) {
        std::string out = output("printf '" + std::string(input) + "' | " + VESK_BIN_DIR + "/vesk");
        EXPECT_NE(out.find("\nNodes searched: 197281\n"), std::string::npos) << input << "\n" << out;
        EXPECT_EQ(out.find("readyok"), std::string::npos) << input;
    }
}

}  // namespace
