// Transcripts: the built engines driven through pipes the way a GUI drives them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <vector>
#include "tests/uci_io.h"

namespace {

using Clock = std::chrono::steady_clock;

// One engine process with a pipe to its input and one from its output.
struct Engine {
    pid_t       pid = -1;
    int         toEngine = -1, fromEngine = -1;
    std::string pending;   // output read but not yet returned as lines
    bool        ended = false;

    explicit Engine(const char* name) {
        signal(SIGPIPE, SIG_IGN);
        std::string path = std::string(VESK_BIN_DIR) + "/" + name;
        if (access(path.c_str(), X_OK)) return;
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            execl(path.c_str(), path.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine = in[1];
        fromEngine = out[0];
    }
    ~Engine() {
        closeInput();
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fromEngine >= 0) close(fromEngine);
    }
    bool running() const { return pid > 0; }

    void send(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            ssize_t n = write(toEngine, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    void line(const std::string& text) { send(text + "\n"); }
    void closeInput() {
        if (toEngine >= 0) close(toEngine);
        toEngine = -1;
    }

    // The next output line, or false when none comes within the time (or the output ends).
    bool next(std::string& out, int timeoutMs) {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            size_t feed = pending.find('\n');
            if (feed != std::string::npos) {
                out = pending.substr(0, feed);
                pending.erase(0, feed + 1);
                return true;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return false;
            pollfd request = {fromEngine, POLLIN, 0};
            if (poll(&request, 1, left) <= 0) return false;
            char chunk[4096];
            ssize_t got = read(fromEngine, chunk, sizeof chunk);
            if (got <= 0) return false;
            pending.append(chunk, size_t(got));
        }
    }
    // Lines up to and including the first that starts with the prefix (empty on a timeout).
    std::vector<std::string> until(const std::string& prefix, int timeoutMs = 20000) {
        std::vector<std::string> lines;
        for (std::string text; next(text, timeoutMs);) {
            lines.push_back(text);
            if (text.rfind(prefix, 0) == 0) return lines;
        }
        lines.push_back("<timeout waiting for " + prefix + ">");
        return lines;
    }
    // Everything printed until the output closes.
    std::vector<std::string> rest(int timeoutMs = 20000) {
        std::vector<std::string> lines;
        for (std::string text; next(text, timeoutMs);) lines.push_back(text);
        return lines;
    }
    // Exit status, or -1 when the engine does not end within the time or ends by a signal.
    int status(int timeoutMs = 20000) {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int raw;
            pid_t done = waitpid(pid, &raw, WNOHANG);
            if (done == pid) {
                ended = true;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
            if (Clock::now() > deadline) return -1;
            usleep(5000);
        }
    }
};

#define START_ENGINE(variable, name)                                  \
    Engine variable(name);                                            \
    if (!variable.running()) GTEST_SKIP() << name << " is not built"

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

struct BuildCase {
    const char* binary;
    const char* name;
    const char* options;
};

const BuildCase Builds[] = {
    {"vesk",          "Vesk 1.1 x64", FullOptions},
    {"vesk-32",       "Vesk 1.1",     FullOptions},
    {"vesk-32-basic", "Vesk 1.1",     BasicOptions},
};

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

// Quit prints nothing more; the end of input ends the engine with status 0 and a last line
// without its line feed is not executed.
TEST(ProtocolTest, QuitAndEndOfInputEndCleanly) {
    {
        START_ENGINE(engine, "vesk");
        engine.line("quit");
        engine.line("isready");
        EXPECT_EQ(joined(engine.rest()), "Vesk 1.1 x64\n\n");
        EXPECT_EQ(engine.status(), 0);
    }
    {
        START_ENGINE(engine, "vesk");
        engine.line("isready");
        engine.send("isready");
        engine.closeInput();
        EXPECT_EQ(joined(engine.rest()), "Vesk 1.1 x64\n\nreadyok\n");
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

}  // namespace
