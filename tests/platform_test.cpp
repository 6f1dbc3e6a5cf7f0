// The input layer on the three kinds of standard input a GUI or a user can give the engine:
// a pipe, a regular file and a terminal; plus the clock and the processor query.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "base/platform.h"
#include "tests/support/processor.h"

namespace {

// Puts a descriptor in place of standard input for one test and restores the real one.
struct StdinSwap : ::testing::Test {
    int saved = -1;
    void SetUp() override { saved = dup(0); }
    void TearDown() override {
        dup2(saved, 0);
        close(saved);
        prepareInput();
    }
    void useAsInput(int fd) {
        dup2(fd, 0);
        close(fd);
        prepareInput();
    }
    // A regular file holding the text, as standard input.
    void useFile(const std::string& text) {
        FILE* file = tmpfile();
        fwrite(text.data(), 1, text.size(), file);
        fflush(file);
        useAsInput(dup(fileno(file)));
        lseek(0, 0, SEEK_SET);
        fclose(file);
    }
    static std::string next() {
        static char line[65536];
        int length = readLine(line, sizeof line);
        return length < 0 ? std::string("<end>") : std::string(line, length);
    }
};

using InputTest = StdinSwap;

TEST_F(InputTest, PipeIsPendingWithDataAndOnceClosed) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    useAsInput(ends[0]);
    EXPECT_FALSE(inputIsConsole);
    EXPECT_FALSE(inputPending());
    ASSERT_EQ(write(ends[1], "isready\n", 8), 8);
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "isready");
    EXPECT_FALSE(inputPending());
    close(ends[1]);
    EXPECT_TRUE(inputPending());   // the closed pipe must be read so that the engine ends
    EXPECT_EQ(next(), "<end>");
}

// Two lines that arrive in one chunk: after the first is served the pipe is empty, but the
// second is still waiting in the reader and must count as pending.
TEST_F(InputTest, LinesAlreadyReadStillCountAsPending) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    useAsInput(ends[0]);
    ASSERT_EQ(write(ends[1], "stop\nisready\n", 13), 13);
    EXPECT_EQ(next(), "stop");
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "isready");
    EXPECT_FALSE(inputPending());
    close(ends[1]);
}

TEST_F(InputTest, RegularFileIsAlwaysPending) {
    useFile("");
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "<end>");
}

TEST_F(InputTest, TerminalIsPendingOnlyForWholeLines) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    useAsInput(slave);
    EXPECT_TRUE(inputIsConsole);
    ASSERT_EQ(write(master, "isr", 3), 3);
    usleep(20000);
    EXPECT_FALSE(inputPending());   // a line being typed is not yet a command
    ASSERT_EQ(write(master, "eady\n", 5), 5);
    usleep(20000);
    EXPECT_TRUE(inputPending());
    EXPECT_EQ(next(), "isready");
    close(master);
}

// Line ends: a CR before the LF is dropped, a line longer than the buffer keeps its head and
// loses its tail (not executed as a second line), any byte is carried, and a last line
// without its line feed is still a line.
TEST_F(InputTest, LinesAreCutAtTheirFeedAndAtTheBufferSize) {
    std::string longLine(100000, 'x');
    useFile("position startpos\r\n" + longLine + "quit\nis\rready\n" + std::string("a\0b\x80\xff", 5) + "\nisready");
    EXPECT_EQ(next(), "position startpos");
    EXPECT_EQ(next(), std::string(65535, 'x'));
    EXPECT_EQ(next(), "is\rready");
    EXPECT_EQ(next(), std::string("a\0b\x80\xff", 5));
    EXPECT_EQ(next(), "isready");
    EXPECT_EQ(next(), "<end>");
}

TEST(ClockTest, TickCountIsMonotonicMilliseconds) {
    uint32_t before = tickCount();
    usleep(30000);
    uint32_t passed = tickCount() - before;
    EXPECT_GE(passed, 29u);
    EXPECT_LT(passed, 2000u);
}

TEST(ProcessorTest, FeatureFlagsMatchTheCompilersView) {
    EXPECT_EQ(cpuHasPopcount(), support::processorHasPopcount());
    EXPECT_EQ(cpuHasPrefetch(), support::processorHasPrefetch());
}

}  // namespace
