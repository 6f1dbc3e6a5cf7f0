// tests/support/engine_process.h: a built engine as a child process, driven through pipes the way
// a GUI drives it, with a clock on every answer.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// One engine process with a pipe to its input and one from its output.
struct Engine {
    pid_t       pid = -1;
    int         toEngine = -1, fromEngine = -1;
    std::string pending;   // output read but not yet returned as lines
    bool        ended = false;

    explicit Engine(const char* name, std::vector<std::string> args = {}) {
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
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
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

// A started engine past its banner, answering.
#define START_READY_ENGINE(variable, name)                             \
    START_ENGINE(variable, name);                                     \
    variable.line("isready");                                         \
    ASSERT_EQ(variable.until("readyok").back(), "readyok")

inline int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    for (const std::string& l : lines) count += l.rfind(prefix, 0) == 0;
    return count;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

