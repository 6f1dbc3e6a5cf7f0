// Transcripts: the built engines driven through pipes the way a GUI drives them.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/engine_process.h"
#include "tests/support/plus_lines.h"
#include "tests/support/uci_io.h"

namespace {

using namespace support;

struct BuildCase {
    const char* binary;
    const char* name;
    const char* options;
};

// clang-format off
const BuildCase Builds[] = {
    {"vesk",          Name64,     FullOptions},
    {"vesk-32",       "Vesk 1.1", FullOptions},
    {"vesk-32-basic", "Vesk 1.1", BasicOptions},
    {"vesk-plus",     NamePlus,   PlusOptions.c_str()},
};
// clang-format on

void PrintTo(const BuildCase& build, std::ostream* out) { *out << build.binary; }

struct ProtocolBuildTest : ::testing::TestWithParam<BuildCase> {};

// The banner comes before anything is read; "uci" lists the build's own name and options.
TEST_P(ProtocolBuildTest, BannerAndIdentification) {
    const BuildCase& build = GetParam();
    START_ENGINE(engine, build.binary);
    std::string banner, empty;
    ASSERT_TRUE(engine.next(banner, 20000));
    ASSERT_TRUE(engine.next(empty, 20000));
    EXPECT_EQ(banner, build.name);
    EXPECT_EQ(empty, "");
    engine.line("uci");
    EXPECT_EQ(joined(engine.until("uciok")),
              std::string("id name ") + build.name + "\nid author Dravelmonton\n" + build.options);
    engine.line("isready");
    EXPECT_EQ(joined(engine.until("readyok")), "readyok\n");
    engine.line("quit");
    EXPECT_EQ(engine.status(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, ProtocolBuildTest, ::testing::ValuesIn(Builds),
                         [](const auto& param) {
                             std::string name = param.param.binary;
                             for (char& c : name) if (c == '-') c = '_';
                             return name;
                         });

// Quit prints nothing more; the end of input ends the engine with status 0, and a last line
// without its line feed is still executed.
TEST(ProtocolTest, QuitAndEndOfInputEndCleanly) {
    {
        START_ENGINE(engine, "vesk");
        engine.line("quit");
        engine.line("isready");
        EXPECT_EQ(joined(engine.rest()), std::string(Name64) + "\n\n");
        EXPECT_EQ(engine.status(), 0);
    }
    {
        START_ENGINE(engine, "vesk");
        engine.line("isready");
        engine.send("isready");
        engine.closeInput();
        EXPECT_EQ(joined(engine.rest()), std::string(Name64) + "\n\nreadyok\nreadyok\n");
        EXPECT_EQ(engine.status(), 0);
    }
}

// Nothing a GUI or a user can type stops the engine from answering.
TEST(ProtocolTest, BadInputIsHarmless) {
    START_ENGINE(engine, "vesk");
    engine.until("");
    engine.until("");
    std::string garbage;
    for (int i = 0; i < 256; i++) garbage += char(i);
    const std::string lines[] = {
        std::string(200000, 'p') + "quit",   // the tail of an over-long line is no command
        "position " + std::string(100000, 'x'),
        "position startpos moves " + std::string(70000, 'a'),
        "position fen " + std::string(3000, '/'),
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq zz 0 1 moves e2",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1",
        "position startpos moves e2e4 e7e5 e1e8 h9h9 a1 zzzzz",
        "position startpos moves e7e5 e2e4",
        "go searchmoves " + std::string(50000, 'e'),
        "setoption name " + std::string(60000, 'H') + " value 9999999999999999",
        "setoption name Hash value -7",
        "setoption name Favor value",
        "setoption name MultiPV value -3",
        "setoption name MultiPV value 1",
        garbage,
        std::string("\0\0\0", 3),
        "\r",
        "ucinewgame",
        "stop",
        "ponderhit",
    };
    for (const std::string& l : lines) engine.line(l);
    engine.line("isready");
    std::vector<std::string> out = engine.until("readyok", 60000);
    EXPECT_EQ(out.back(), "readyok") << joined(out);
    engine.line("quit");
    EXPECT_EQ(engine.status(), 0);
}

// Iterations 1 to 5 announce themselves; exact info lines start with iteration 6; the
// result is the node count with the score, then the move (with the expected reply).
TEST(ProtocolSearchTest, DepthLimitedSearchReportsAndAnswers) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos moves e2e4");
    engine.line("go depth 5");
    std::vector<std::string> out = engine.until("bestmove");
    ASSERT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
    for (int depth = 1; depth <= 5; depth++)
        EXPECT_EQ(countPrefix(out, "info depth " + std::to_string(depth) + "\n"), 0);
    std::vector<std::string> iterations;
    for (const std::string& l : out)
        if (l.rfind("info depth ", 0) == 0 && l.find(" seldepth ") == std::string::npos) iterations.push_back(l);
    EXPECT_EQ(joined(iterations), "info depth 1\ninfo depth 2\ninfo depth 3\ninfo depth 4\ninfo depth 5\n");
    EXPECT_EQ(countPrefix(out, "info depth 5 seldepth"), 0) << joined(out);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2].rfind("info nodes ", 0), 0u);
    EXPECT_NE(out[out.size() - 2].find(" score cp "), std::string::npos);

    engine.line("go depth 7");
    out = engine.until("bestmove");
    EXPECT_EQ(countPrefix(out, "info depth 6 seldepth "), 1) << joined(out);
    EXPECT_GE(countPrefix(out, "info depth 7 seldepth "), 1) << joined(out);
    EXPECT_EQ(countPrefix(out, "bestmove "), 1);
}

TEST(ProtocolSearchTest, DepthZeroAnswersWithTheFirstRootMove) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("ucinewgame");
    engine.line("position startpos");
    engine.line("go depth 0");
    std::vector<std::string> out = engine.until("bestmove", 5000);
    ASSERT_EQ(out.size(), 2u) << joined(out);
    EXPECT_EQ(out[0].rfind("info nodes ", 0), 0u);
    EXPECT_EQ(out[1].rfind("bestmove a2a4", 0), 0u);
}

// An unclocked search without a depth runs until "stop" and then answers exactly once; a
// "stop" while idle prints nothing more.
TEST(ProtocolSearchTest, InfiniteSearchAnswersOnceOnStop) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos");
    engine.line("go infinite");
    engine.until("info depth 4");
    engine.line("isready");
    std::vector<std::string> out = engine.until("readyok", 10000);
    EXPECT_EQ(out.back(), "readyok");
    EXPECT_EQ(countPrefix(out, "bestmove"), 0) << joined(out);
    usleep(200000);
    engine.line("stop");
    out = engine.until("bestmove", 10000);
    std::string answer = out.back();
    ASSERT_EQ(answer.rfind("bestmove ", 0), 0u) << joined(out);
    engine.line("isready");
    out = engine.until("readyok");
    EXPECT_EQ(countPrefix(out, "bestmove"), 0) << joined(out);
    engine.line("stop");
    engine.line("ponderhit");
    engine.line("isready");
    out = engine.until("readyok");
    EXPECT_EQ(joined(out), "readyok\n");
}

// A search without clock and depth that runs out of iterations (a mate in one is searched
// to the last depth within moments) keeps its answer until "stop" or "ponderhit".
TEST(ProtocolSearchTest, FinishedUnlimitedSearchHoldsItsResult) {
    START_READY_ENGINE(engine, "vesk");
    for (const char* release : {"stop", "ponderhit"}) {
        engine.line("position fen 7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
        engine.line(std::string(release) == "stop" ? "go infinite" : "go ponder");
        std::vector<std::string> out = engine.until("info depth 55 seldepth", 60000);
        ASSERT_EQ(out.back().rfind("info depth 55 seldepth", 0), 0u) << joined(out);
        std::string spontaneous;
        EXPECT_FALSE(engine.next(spontaneous, 500)) << release << ": " << spontaneous;
        engine.line("isready");
        out = engine.until("readyok");
        EXPECT_EQ(countPrefix(out, "bestmove"), 0) << release << "\n" << joined(out);
        engine.line(release);
        out = engine.until("bestmove", 5000);
        EXPECT_EQ(out.back(), "bestmove f7g7") << release << "\n" << joined(out);
    }
}

TEST(ProtocolSearchTest, GoAndPositionDuringASearchAreIgnored) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos");
    engine.line("go infinite");
    engine.until("info depth 3");
    engine.line("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
    engine.line("go depth 1");
    engine.line("stop");
    std::vector<std::string> out = engine.until("bestmove", 10000);
    engine.line("isready");
    std::vector<std::string> after = engine.until("readyok");
    EXPECT_EQ(countPrefix(after, "bestmove"), 0) << joined(after);
    // The answer belongs to the start position: a king move from a1 would be the other one.
    EXPECT_EQ(out.back().rfind("bestmove a1", 0), std::string::npos);
}

TEST(ProtocolSearchTest, QuitDuringASearchEndsSilently) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("go infinite");
    engine.until("info depth 3");
    engine.line("quit");
    std::vector<std::string> out = engine.rest(10000);
    EXPECT_EQ(countPrefix(out, "bestmove"), 0) << joined(out);
    EXPECT_EQ(countPrefix(out, "info nodes"), 0) << joined(out);
    EXPECT_EQ(engine.status(), 0);
}

// The end of input ends a running search as "stop" would: its answer is printed, also one
// that would wait for "stop" or "ponderhit", and then the engine ends. A script that pipes
// its commands in and closes its end gets its answer.
TEST(ProtocolSearchTest, ClosedInputAnswersThenEndsTheEngine) {
    const struct { const char* go; const char* wait; } cases[] = {
        {"go depth 30", ""},
        {"go infinite", "info depth 3"},
        {"go ponder wtime 1000 btime 1000", "info depth 3"},
        {"go depth 2 infinite", "info depth 2"},   // finishes, its result held for "stop"
    };
    for (const auto& c : cases) {
        START_READY_ENGINE(engine, "vesk");
        engine.line("position startpos moves e2e4");
        engine.line(c.go);
        if (*c.wait) engine.until(c.wait);
        usleep(100000);
        engine.closeInput();
        std::vector<std::string> out = engine.rest(10000);
        EXPECT_EQ(countPrefix(out, "bestmove "), 1) << c.go << "\n" << joined(out);
        EXPECT_EQ(engine.status(10000), 0) << c.go;
    }
}

// A new game gives what a fresh engine gives: nothing the last game's searches stored
// answers for it.
TEST(ProtocolSearchTest, NewGameSearchesAsAFreshEngine) {
    auto answer = [](Engine& engine) {
        engine.line("position startpos");
        engine.line("go depth 10");
        std::vector<std::string> out = engine.until("bestmove");
        return out.size() < 2 ? joined(out) : out[out.size() - 2] + "\n" + out.back();
    };
    START_READY_ENGINE(fresh, "vesk");
    START_READY_ENGINE(played, "vesk");
    played.line("position startpos moves e2e4 e7e5 g1f3");
    played.line("go depth 11");
    played.until("bestmove");
    played.line("ucinewgame");
    EXPECT_EQ(answer(played), answer(fresh));
}

// With one legal move a clocked search answers at once, reporting depth 6.
TEST(ProtocolSearchTest, SingleLegalMoveAnswersAtOnce) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1");
    engine.line("go wtime 100000 btime 100000");
    std::vector<std::string> out = engine.until("bestmove", 5000);
    ASSERT_GE(out.size(), 3u) << joined(out);
    EXPECT_EQ(out[out.size() - 3].rfind("info depth 6 seldepth ", 0), 0u) << joined(out);
    EXPECT_EQ(out.back().rfind("bestmove a1b1", 0), 0u) << joined(out);
}

// Without a legal move every "go" answers with the null move, once; a held-back "go infinite"
// answers at "stop".
TEST(ProtocolSearchTest, NoLegalMoveAnswersWithTheNullMove) {
    START_READY_ENGINE(engine, "vesk");
    for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        engine.line(std::string("position fen ") + fen);
        engine.line("go depth 4");
        engine.line("go wtime 1000 btime 1000");
        engine.line("go infinite");
        engine.line("isready");
        std::vector<std::string> out = engine.until("readyok");
        EXPECT_EQ(joined(out), "bestmove 0000\nbestmove 0000\nreadyok\n") << fen;
        engine.line("stop");
        engine.line("stop");
        engine.line("isready");
        out = engine.until("readyok");
        EXPECT_EQ(countPrefix(out, "bestmove 0000"), 1) << joined(out);
    }
}

// Every change of the set of best lines prints all three of them.
TEST(ProtocolSearchTest, MultiPvPrintsEveryLine) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("setoption name MultiPV value 3");
    engine.line("position startpos");
    engine.line("go depth 4");
    std::vector<std::string> out = engine.until("bestmove");
    int first = countPrefix(out, "info multipv 1 "), second = countPrefix(out, "info multipv 2 "),
        third = countPrefix(out, "info multipv 3 ");
    EXPECT_GE(first, 4) << joined(out);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    EXPECT_EQ(countPrefix(out, "info multipv 4 "), 0);
}

TEST(ProtocolSearchTest, ClockAndRootRestrictionAreObeyed) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos");
    engine.line("go searchmoves h2h3 a7a6 x g1f3 depth 4");
    EXPECT_EQ(engine.until("bestmove").back().rfind("bestmove h2h3", 0), 0u);
    auto begin = Clock::now();
    engine.line("go wtime 1500 btime 1500");   // hard limit 250 ms
    std::vector<std::string> out = engine.until("bestmove", 5000);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
    EXPECT_LT(took, 1500);
}

// Pondering: the clock starts only with "ponderhit", and the answer comes by itself then.
TEST(ProtocolSearchTest, PonderhitTurnsPonderingIntoAClockedSearch) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("position startpos moves e2e4");
    engine.line("go ponder wtime 2000 btime 2000");
    engine.until("info depth 3");
    engine.line("isready");
    EXPECT_EQ(countPrefix(engine.until("readyok"), "bestmove"), 0);
    engine.line("ponderhit");
    std::vector<std::string> out = engine.until("bestmove", 5000);
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
}

// The same commands give the same moves and node counts in every build: only the name, the
// speed and the lines of options the basic build lacks (Extended Info) may differ. Kiwipete
// fails low at iteration 7, where only the full builds print the upperbound line; the search
// after it must not depend on that, nor on the option that hides the line.
TEST(ProtocolSearchTest, AllBuildsSearchAlike) {
    struct Run {
        const char* binary;
        const char* setup;
    };
    // clang-format off
    const Run runs[] = {
        {"vesk",          ""},
        {"vesk-32",       ""},
        {"vesk-32-basic", ""},
        {"vesk-plus",     ""},
        {"vesk",          "setoption name Extended Info value false"},
    };
    const char* positions[][2] = {
        {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", "8"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "9"},
    };
    // clang-format on
    for (const auto& position : positions) {
        std::vector<std::string> reference;
        for (const Run& run : runs) {
            START_READY_ENGINE(engine, run.binary);
            if (*run.setup) engine.line(run.setup);
            engine.line(std::string("position fen ") + position[0]);
            engine.line(std::string("go depth ") + position[1]);
            std::vector<std::string> lines;
            std::vector<std::string> out = engine.until("bestmove");
            if (!strcmp(run.binary, "vesk-plus")) out = asPlainLines(out);
            for (std::string l : out) {
                if (l.find(" upperbound ") != std::string::npos) continue;
                size_t nps = l.find(" nps ");
                if (nps != std::string::npos) l.erase(nps, l.find(" pv ") - nps);
                lines.push_back(l);
            }
            if (reference.empty())
                reference = lines;
            else
                EXPECT_EQ(joined(lines), joined(reference)) << run.binary << " " << run.setup << " in " << position[0];
        }
    }
}

// The basic build holds the options it does not offer at values of its own: aspiration
// windows on, whole plies, no upperbound lines. Setting them changes nothing, and Kiwipete's
// fail low at iteration 7 stays unprinted.
TEST(ProtocolSearchTest, BasicBuildHoldsTheOptionsItDoesNotOffer) {
    const char* kiwipete = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    std::vector<std::string> answers;
    for (bool setting : { false, true }) {
        START_READY_ENGINE(engine, "vesk-32-basic");
        if (setting) {
            engine.line("setoption name Aspiration Search value false");
            engine.line("setoption name 1/2 Ply Search value true");
            engine.line("setoption name Extended Info value true");
        }
        engine.line(kiwipete);
        engine.line("go depth 9");
        std::string lines;
        for (std::string l : engine.until("bestmove")) {
            EXPECT_EQ(l.find(" upperbound "), std::string::npos) << l;
            size_t nps = l.find(" nps ");
            if (nps != std::string::npos) l.erase(nps, l.find(" pv ") - nps);
            lines += l + "\n";
        }
        answers.push_back(lines);
    }
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_NE(answers[0].find("info depth 9 "), std::string::npos) << answers[0];
}

}  // namespace

// Lines a GUI or a user may send that once bent the search: each must leave it a normal
// search that reaches its depth and shows a score and a move.
TEST(ProtocolSearchTest, StrayLinesLeaveTheSearchWhole) {
    struct Case {
        std::vector<const char*> lines;   // the last one is answered by "bestmove"
        const char*              expected;   // a line that starts with this must be printed
        const char*              absent;     // no line may contain this
    };
    // clang-format off
    const Case cases[] = {
        // "ponderhit" acts only on a pondering search.
        {{"position startpos", "go depth 10", "ponderhit"}, "info depth 10 seldepth ", "bestmove 0000"},
        // MultiPV 0 is clamped to one line, which shows its score.
        {{"setoption name MultiPV value 0", "position startpos", "go depth 7"}, "info depth 7 seldepth ", "bestmove 0000"},
        // The evaluation buttons' verdict is no mate in hundreds of moves.
        {{"position startpos moves e2e4", "setoption name +- Evaluation", "position startpos", "go depth 8"},
         "info depth 8 seldepth ", "score mate"},
        // An empty root restriction restricts nothing.
        {{"position startpos", "go depth 7 searchmoves"}, "info depth 7 seldepth ", "bestmove 0000"},
    };
    // clang-format on
    for (const Case& c : cases) {
        START_READY_ENGINE(engine, "vesk");
        for (const char* line : c.lines) engine.line(line);
        std::vector<std::string> out = engine.until("bestmove");
        EXPECT_GE(countPrefix(out, c.expected), 1) << c.lines.back() << "\n" << joined(out);
        EXPECT_EQ(joined(out).find(c.absent), std::string::npos) << c.lines.back() << "\n" << joined(out);
    }
}

// The first search of a process must answer as fast as the later ones: the hash tables'
// pages are in memory before "readyok", not faulted in by the first search's probes.
TEST(ProtocolTest, TablesAreInMemoryBeforeTheFirstSearch) {
    START_READY_ENGINE(engine, "vesk");
    FILE* status = fopen(("/proc/" + std::to_string(engine.pid) + "/status").c_str(), "r");
    if (!status) GTEST_SKIP() << "no /proc here";
    long residentKb = 0;
    char text[256];
    while (fgets(text, sizeof text, status))
        if (sscanf(text, "VmRSS: %ld kB", &residentKb) == 1) break;
    fclose(status);
    // The 64 MB transposition table, the 16 MB PV table and the 8 MB pawn table.
    EXPECT_GE(residentKb, (64 + 16 + 8) * 1024L);
}

// vesk-plus's info lines for GUIs: every line with a depth carries seldepth, nodes, nps,
// hashfull and time, in that order after the depth (multipv and the score between them, the
// pv last); the time never runs backwards; the table's fill is a per mille that grows with
// a longer search; the closing line before bestmove names the depth of the answer.
TEST(ProtocolPlusTest, InfoLinesCarryTheFieldsGuisShow) {
    START_READY_ENGINE(engine, "vesk-plus");
    // The keys of a line in order: each key's value (two words for the score, and its bound)
    // is skipped, and nothing after the pv counts.
    auto fieldsOf = [](const std::string& line) {
        std::vector<std::string> words, keys;
        std::istringstream       in(line);
        for (std::string word; in >> word;) words.push_back(word);
        for (size_t i = 1; i < words.size(); i++) {
            keys.push_back(words[i]);
            if (words[i] == "pv") break;
            i += words[i] == "score" ? 2 : 1;
            if (i + 1 < words.size() && (words[i + 1] == "lowerbound" || words[i + 1] == "upperbound")) i++;
        }
        return keys;
    };
    const std::vector<std::string> single = {"depth", "seldepth", "score", "nodes", "nps", "hashfull", "time", "pv"};
    const std::vector<std::string> multi  = {"depth", "seldepth", "multipv", "score", "nodes", "nps", "hashfull", "time", "pv"};
    const std::vector<std::string> start  = {"depth", "seldepth", "nodes", "nps", "hashfull", "time"};
    const std::vector<std::string> close  = {"depth", "seldepth", "score", "nodes", "nps", "hashfull", "time"};
    int hashfull[2] = {-1, -1};
    struct Case { const char* setup; const char* go; };
    const Case cases[] = {{"setoption name MultiPV value 1", "go depth 3"},
                          {"setoption name MultiPV value 1", "go depth 13"},
                          {"setoption name MultiPV value 3", "go depth 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine.line("ucinewgame");
        engine.line(c.setup);
        engine.line("position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
        engine.line(c.go);
        std::vector<std::string> out = engine.until("bestmove", 60000);
        ASSERT_GE(out.size(), 2u);
        long long lastTime = 0;
        for (size_t i = 0; i + 1 < out.size(); i++) {
            const std::string& line = out[i];
            if (line.rfind("info depth ", 0) != 0) continue;
            std::vector<std::string> keys = fieldsOf(line);
            bool closing = i + 2 == out.size();
            const std::vector<std::string>& want = closing ? close
                                                 : line.find(" score ") == std::string::npos ? start
                                                 : line.find(" multipv ") != std::string::npos ? multi : single;
            EXPECT_EQ(keys, want) << line;
            long long time = atoll(line.c_str() + line.find(" time ") + 6);
            int       full = atoi(line.c_str() + line.find(" hashfull ") + 10);
            EXPECT_GE(time, lastTime) << line;
            EXPECT_GE(full, 0) << line;
            EXPECT_LE(full, 1000) << line;
            lastTime = time;
            if (closing && &c < cases + 2) hashfull[&c - cases] = full;
        }
        EXPECT_EQ(out[out.size() - 2].rfind(std::string("info depth ") + (c.go + 9) + " seldepth ", 0), 0u) << out[out.size() - 2];
    }
    EXPECT_GT(hashfull[1], hashfull[0]);
}

// The level's options change nothing until the limit is on, and nothing once it is off again:
// vesk-plus then searches as vesk does. With the limit on, two engines set up alike play
// different games.
TEST(ProtocolPlusTest, LevelsLeaveTheSearchAloneWhenOffAndVaryWhenOn) {
    const char* position = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    std::string want;
    {
        START_READY_ENGINE(vesk, "vesk");
        vesk.line(position);
        vesk.line("go depth 9");
        want = joined(vesk.until("bestmove"));
    }
    START_READY_ENGINE(plus, "vesk-plus");
    START_READY_ENGINE(other, "vesk-plus");
    plus.line("setoption name UCI_Elo value 1200");
    plus.line(position);
    plus.line("go depth 9");
    // The lines without the speed, which no two runs share.
    auto withoutSpeed = [](const std::string& text) {
        std::istringstream in(text);
        std::string        out;
        for (std::string l; std::getline(in, l);) {
            size_t nps = l.find(" nps ");
            out += (nps == std::string::npos ? l : l.substr(0, nps)) + "\n";
        }
        return out;
    };
    auto plain = [&](const std::vector<std::string>& lines) { return withoutSpeed(joined(asPlainLines(lines))); };
    EXPECT_EQ(plain(plus.until("bestmove")), withoutSpeed(want)) << "UCI_Elo alone";
    std::string games[2];
    Engine*     engines[2] = {&plus, &other};
    for (int e = 0; e < 2; e++) {
        engines[e]->line("setoption name UCI_LimitStrength value true");
        engines[e]->line("setoption name UCI_Elo value 1500");
    }
    for (int ply = 0; ply < 12; ply++) {
        for (int e = 0; e < 2; e++) {
            engines[e]->line("position startpos" + (games[e].empty() ? "" : " moves" + games[e]));
            engines[e]->line("go wtime 60000 btime 60000");
            std::string best = engines[e]->until("bestmove").back();
            games[e] += " " + best.substr(9, best.find(' ', 9) - 9);
        }
    }
    EXPECT_NE(games[0], games[1]);
    plus.line("setoption name UCI_LimitStrength value false");
    plus.line("setoption name Clear Hash");
    plus.line("ucinewgame");
    plus.line(position);
    plus.line("go depth 9");
    EXPECT_EQ(plain(plus.until("bestmove")), withoutSpeed(want)) << "after the limit was on";
}
