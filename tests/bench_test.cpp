// The benchmark: its depth argument, its output, its node count as the engine's signature
// (the same in every build and with either bit count), and the commands it obeys while
// it runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <iterator>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>
#include "eval/evaluate.h"
#include "tests/support/engine_session.h"
#include "uci/bench.h"

namespace {

using namespace support;

// Total nodes of "bench" at its default depth 5.
constexpr uint64_t BenchSignature = 119287;

// An engine program on the other end of two pipes.
struct EngineProcess {
    pid_t       pid = -1;
    int         toEngine = -1, fromEngine = -1;
    std::string output;

    bool start(const std::string& program) {
        if (access(program.c_str(), X_OK) != 0) return false;
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            execl(program.c_str(), program.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine   = in[1];
        fromEngine = out[0];
        signal(SIGPIPE, SIG_IGN);
        return true;
    }
    void send(const char* line) {
        std::string text = std::string(line) + "\n";
        ssize_t written = write(toEngine, text.data(), text.size());
        (void)written;
    }
    // Reads until a line starting with prefix has arrived; false on end of output or after
    // two minutes.
    bool readUntil(const char* prefix) {
        for (size_t searched = consumed;;) {
            for (size_t end; (end = output.find('\n', searched)) != std::string::npos; searched = end + 1)
                if (output.compare(searched, strlen(prefix), prefix) == 0) {
                    consumed = end + 1;
                    return true;
                }
            pollfd request = { fromEngine, POLLIN, 0 };
            if (poll(&request, 1, 120000) <= 0) return false;
            char buffer[4096];
            ssize_t got = read(fromEngine, buffer, sizeof buffer);
            if (got <= 0) return false;
            output.append(buffer, got);
        }
    }
    // Everything read up to the end of the line readUntil found.
    std::string text() const { return output.substr(0, consumed); }
    int finish() {
        send("quit");
        close(toEngine);
        close(fromEngine);
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    size_t consumed = 0;
};

std::string program(const char* name) { return std::string(VESK_BIN_DIR) + "/" + name; }

// The node counts of the "Positions parsed" lines and of the final line.
struct BenchOutput {
    std::vector<uint64_t> counts;
    uint64_t total = 0;
    int      depth = 0;
};

BenchOutput parseBench(const std::string& text) {
    BenchOutput result;
    for (const std::string& line : linesStartingWith(text, "Positions parsed: ")) {
        int number = 0;
        unsigned long long count = 0;
        if (sscanf(line.c_str(), "Positions parsed: %d, nodes = %llu", &number, &count) == 2
            && number == int(result.counts.size()) + 1)
            result.counts.push_back(count);
    }
    for (const std::string& line : linesStartingWith(text, "Benchmark: depth = "))
        result.depth = atoi(line.c_str() + 19);
    for (const std::string& line : linesStartingWith(text, "nodes = ")) {
        unsigned long long total = 0;
        double seconds = 0;
        unsigned long long nps = 0;
        if (sscanf(line.c_str(), "nodes = %llu, time = %lfs, nps = %llu", &total, &seconds, &nps) == 3)
            result.total = total;
    }
    return result;
}

void expectWellFormed(const BenchOutput& bench, int depth) {
    ASSERT_EQ(bench.counts.size(), 10u);
    for (size_t i = 1; i < bench.counts.size(); i++) EXPECT_LE(bench.counts[i - 1], bench.counts[i]);
    EXPECT_EQ(bench.counts.back(), bench.total);
    EXPECT_EQ(bench.depth, depth);
}

TEST(BenchTest, DepthIsReadAfterTheCommandWord) {
    struct Case { const char* line; int depth; };
    // clang-format off
    const Case cases[] = {
        { "bench", 5 },         { "bench ", 5 },           { "bench 3", 5 },
        { "bench 12", 12 },     { "bench  12", 12 },       { "bench 40", 32 },
        { "bench12", 5 },       { "bench123", 23 },        { "bench x", 5 },
        { "bench -7", 5 },      { "bench 99999999999999", 32 },   { "bench 8 more", 8 },
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(benchmarkDepth(c.line), c.depth) << c.line;
}

// The signature must not depend on the processor's bit-count instruction, nor on what the
// engine searched before the benchmark.
TEST(BenchTest, SignatureIsTheSameWithEitherBitCount) {
    EngineSession session;
    session.open();
    bool saved = usePopcount;
    uint64_t totals[3];
    for (int run = 0; run < 3; run++) {
        usePopcount = run != 1;
        if (run == 2) session.run({ "position startpos", "go depth 6" });
        std::string out = session.run({ "bench" });
        BenchOutput bench = parseBench(out);
        expectWellFormed(bench, 5);
        totals[run] = bench.total;
    }
    usePopcount = saved;
    session.close();
    EXPECT_EQ(totals[0], totals[1]);
    EXPECT_EQ(totals[0], totals[2]);
    EXPECT_EQ(totals[0], BenchSignature);
}

TEST(BenchTest, EveryBuildPrintsTheSameSignature) {
    for (const char* name : { "vesk", "vesk-32", "vesk-32-basic", "vesk-plus" }) {
        EngineProcess engine;
        if (!engine.start(program(name))) continue;   // not part of this build
        engine.send("bench");
        ASSERT_TRUE(engine.readUntil("nodes = ")) << name << "\n" << engine.output;
        BenchOutput bench = parseBench(engine.text());
        expectWellFormed(bench, 5);
        EXPECT_EQ(bench.total, BenchSignature) << name;
        EXPECT_EQ(engine.finish(), 0) << name;
    }
}

// While the benchmark runs, "isready" is answered, "go" and "position" are ignored, and
// "stop" ends it after the lines already printed; the engine stays usable afterwards.
TEST(BenchTest, CommandsDuringTheBenchmark) {
    EngineProcess engine;
    ASSERT_TRUE(engine.start(program("vesk")));
    engine.send("bench");
    engine.send("go depth 1");
    engine.send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    engine.send("isready");
    ASSERT_TRUE(engine.readUntil("nodes = ")) << engine.output;
    std::string finished = engine.text();
    EXPECT_NE(finished.find("readyok\n"), std::string::npos) << finished;
    EXPECT_EQ(finished.find("bestmove"), std::string::npos) << finished;
    expectWellFormed(parseBench(finished), 5);

    engine.send("bench 30");
    engine.send("stop");
    engine.send("isready");
    ASSERT_TRUE(engine.readUntil("readyok")) << engine.output;
    std::string stopped = engine.text().substr(finished.size());
    EXPECT_EQ(stopped.find("Benchmark:"), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find("bestmove"), std::string::npos) << stopped;

    engine.send("go depth 2");
    ASSERT_TRUE(engine.readUntil("bestmove ")) << engine.output;
    EXPECT_EQ(engine.finish(), 0);
}

// What a shell command prints and its exit status.
std::pair<std::string, int> shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The benchmark from the command line never reads its input: it runs alike with the input
// closed, at its end, or holding commands it must not see, and prints what the command prints. Typed
// ahead of "quit" or of the end of input, the command runs to its end too. The last lines
// give "nodes N" and "nps N" once every non-alphanumeric character reads as a space.
TEST(BenchTest, RunsFromTheCommandLineAndBeforeQuit) {
    const std::string vesk = program("vesk");
    const std::string runs[] = {
        vesk + " bench <&-",
        vesk + " bench </dev/null",
        "printf 'stop\\nquit\\n' | " + vesk + " bench",
        "echo bench | " + vesk,
        "printf 'bench\\nquit\\nisready\\n' | " + vesk,
        "printf 'bench' | " + vesk,
    };
    for (const std::string& command : runs) {
        auto [out, status] = shell("timeout 25 sh -c \"" + command + "\" 2>&1");
        EXPECT_EQ(status, 0) << command << "\n" << out;
        BenchOutput bench = parseBench(out);
        expectWellFormed(bench, 5);
        EXPECT_EQ(bench.total, BenchSignature) << command << "\n" << out;
        EXPECT_EQ(out.find("readyok"), std::string::npos) << command;   // nothing after quit
        std::string text = out.substr(out.rfind("Positions parsed: 10"));
        for (char& c : text) if (!isalnum((unsigned char)c)) c = ' ';
        std::istringstream split(text);
        std::vector<std::string> words{std::istream_iterator<std::string>(split), {}};
        auto after = [&](const char* word) {
            auto at = std::find(words.rbegin(), words.rend(), word);
            return at == words.rend() || at == words.rbegin() ? std::string() : *(at - 1);
        };
        EXPECT_EQ(after("nodes"), std::to_string(BenchSignature)) << text;
        std::string nps = after("nps");
        EXPECT_FALSE(nps.empty()) << text;
        EXPECT_TRUE(std::all_of(nps.begin(), nps.end(), ::isdigit)) << text;
    }
    auto [deeper, status] = shell(vesk + " bench 6 <&-");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(parseBench(deeper).depth, 6) << deeper;
    EXPECT_EQ(deeper.find("Vesk"), std::string::npos) << deeper;   // no banner: only the benchmark
}

// A depth out of the range 5 to 32 runs at the nearest end of it, and one line on the error
// output says so (before the search: depth 32 runs for hours); the standard output is the
// benchmark's as ever, and a depth in the range adds nothing there.
TEST(BenchTest, ADepthOutOfItsRangeIsNamedOnTheErrorOutput) {
    const std::string vesk = program("vesk");
    // The engine runs in the background until its error output has a line, it has ended, or
    // a second has passed; then it is ended, and its error output is the answer.
    const std::string untilALine =
        " & i=0; while [ ! -s $f ] && [ $i -lt 10 ] && kill -0 $! 2>/dev/null; do sleep 0.1; i=$((i+1)); done; "
        "kill $! 2>/dev/null; wait; cat $f; rm -f $f";
    auto errorOutput = [&](const char* depth) {
        return shell("f=$(mktemp); " + vesk + " bench " + depth + " 2>$f >/dev/null <&-" + untilALine).first;
    };
    // clang-format off
    const struct { const char* depth; const char* said; } cases[] = {
        {"3",   ": bench depth 3 is out of its range (5 to 32): running at depth 5\n"},
        {"0",   ": bench depth 0 is out of its range (5 to 32): running at depth 5\n"},
        {"40",  ": bench depth 40 is out of its range (5 to 32): running at depth 32\n"},
        {"999", ": bench depth 999 is out of its range (5 to 32): running at depth 32\n"},
        {"5", nullptr}, {"005", nullptr}, {"32", nullptr},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(errorOutput(c.depth), c.said ? vesk + c.said : "") << "bench " << c.depth;
    auto [out, status] = shell(vesk + " bench 3 2>/dev/null <&-");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(parseBench(out).depth, 5) << out;
    EXPECT_EQ(parseBench(out).total, BenchSignature) << out;
}

// --version and --help answer in a line or a few; any other argument is refused in one line
// on the error output with status 2.
TEST(BenchTest, CommandLineArguments) {
    // clang-format off
    const struct { const char* binary; const char* build; } builds[] = {
        {"vesk", "64-bit build"}, {"vesk-32", "32-bit build"}, {"vesk-32-basic", "32-bit basic build"},
        {"vesk-plus", "64-bit build"},
    };
    // clang-format on
    for (auto& b : builds) {
        if (access(program(b.binary).c_str(), X_OK)) continue;
        auto [out, status] = shell(program(b.binary) + " --version <&-");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find(std::string(", ") + b.build + ", popcount "), std::string::npos) << out;
    }
    auto [help, status] = shell(program("vesk") + " --help <&-");
    EXPECT_EQ(status, 0);
    EXPECT_NE(help.find("bench [depth]"), std::string::npos) << help;
    // The message names the argument that cannot be taken.
    const struct { const char* line; const char* named; } bad[] = {
        {"--verbose", "'--verbose'"}, {"bench x", "'x'"},       {"bench 5 6", "'6'"},
        {"uci", "'uci'"},             {"-", "'-'"},             {"--version extra", "'extra'"},
        {"--help me", "'me'"},        {"-h --version", "'--version'"},
    };
    for (const auto& b : bad) {
        auto [out, code] = shell(program("vesk") + " " + b.line + " 2>&1 >/dev/null <&-");
        EXPECT_EQ(code, 2) << b.line;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << b.line << ": " << out;
        EXPECT_NE(out.find(b.named), std::string::npos) << b.line << ": " << out;
    }
}

}  // namespace
