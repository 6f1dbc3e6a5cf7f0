// tests/support/engine_session.h: running engine commands inside the test process. The searches
// poll standard input, so a session replaces it by a pipe the test holds open: the poll
// then finds nothing waiting unless the test sends a line.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "uci/loop.h"
#include "uci/startup.h"

namespace support {

struct EngineSession {
    int savedInput = -1;
    int writeEnd   = -1;

    void open() {
        initEngine();
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        savedInput = dup(0);
        dup2(ends[0], 0);
        ::close(ends[0]);
        writeEnd = ends[1];
    }
    void close() {
        dup2(savedInput, 0);
        ::close(savedInput);
        ::close(writeEnd);
    }
    // A line the next input poll will find waiting.
    void send(const char* line) {
        std::string text = std::string(line) + "\n";
        ASSERT_EQ(write(writeEnd, text.data(), text.size()), ssize_t(text.size()));
    }
    // Executes the lines one after the other and returns what the engine printed.
    std::string run(std::initializer_list<const char*> lines) {
        fflush(stdout);
        testing::internal::CaptureStdout();
        for (const char* line : lines) executeLine(line);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

// The lines of text that start with prefix, in order.
inline std::vector<std::string> linesStartingWith(const std::string& text, const char* prefix) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.compare(0, strlen(prefix), prefix) == 0) found.push_back(line);
        start = end + 1;
    }
    return found;
}

}  // namespace support
