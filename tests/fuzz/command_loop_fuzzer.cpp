// tests/fuzz/command_loop_fuzzer.cpp: libFuzzer harness over the command loop. Every input
// is one engine session: a freshly reset engine reads the input's lines from a pipe, as it
// would read them from a GUI, until the end of input (or "quit") ends the session.
//
// Timing. An empty line splits the input into chunks. A chunk is written to the pipe at
// once, and the loop runs until it has read all of it; only then does the next chunk come.
// So the lines behind a "go" in its chunk arrive while that search runs and are executed by
// its polls, while a search whose chunk is used up runs to its own end, as one that a GUI
// leaves alone. The end of input follows the last chunk.
//
// Budget. A search may spend searchNodeBudget nodes and a session SessionPollBudget polls;
// past either, the poll hook raises stopRequested as a GUI's "stop" would. Node counts, not
// the clock, so that a finding replays the same way. The fuzz build also caps the Hash
// option, and the reset gives every session the smallest table.
//
// Oracle. Besides the sanitizers and the asserts, the harness checks the engine whenever it
// is idle between chunks: no search may be marked as running, and the root must be what its
// board says, so that a search abandoned half-way or a broken position command shows.
//
// Inputs of odd length are evaluated with the portable bit count, so that both builds of
// the evaluation are fuzzed.
//
// Set VESK_FUZZ_OUTPUT=1 to see what the engine prints while replaying an input, and
// VESK_FUZZ_NODES to change the node budget (deeper searches, fewer inputs a second).
#include <fcntl.h>
#include <unistd.h>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "base/platform.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "uci/bench.h"
#include "uci/loop.h"
#include "uci/session.h"
#include "uci/startup.h"
#include "uci/poll.h"

namespace {

constexpr int SessionPollBudget = 400;
uint64_t      searchNodeBudget  = 16000;

jmp_buf sessionEnd;
int     writer = -1;      // the GUI's end of the pipe; -1 once the input has ended
int     pipeCapacity;
int     sessionPolls;

void closeWriter() {
    if (writer >= 0) close(writer);
    writer = -1;
}

// The whole chunk must fit into the pipe: nobody reads while we write.
bool writeAll(const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t done = write(writer, data, size);
        if (done <= 0) return false;
        data += done;
        size -= size_t(done);
    }
    return true;
}

// A chunk ends after the first line feed of an empty line ("\n\n"); the last one at the end.
size_t chunkLength(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 1 < size; i++)
        if (data[i] == '\n' && data[i + 1] == '\n') return i + 2;
    return size;
}

bool largestChunkFits(const uint8_t* data, size_t size) {
    for (size_t at = 0; at < size;) {
        size_t length = chunkLength(data + at, size - at);
        if (length > size_t(pipeCapacity)) return false;
        at += length;
    }
    return true;
}

// The root record's derived fields against a recomputation from the board, and the board's
// bitboards against its squares.
void checkIdleEngine() {
    if (session.phase == SearchPhase::Searching || searcher->returnArmed || session.mode != LoopMode::Commands
        || pos->current != pos->states)
        abort();
    const PositionState& root = pos->states[0];
    static PositionState fresh;
    fresh = root;
    recomputeState(fresh);
    if (fresh.key != root.key || fresh.pawnKey != root.pawnKey || fresh.materialIndex != root.materialIndex
        || fresh.psqScore != root.psqScore)
        abort();
    const Bitboard occupied = occupancy();
    for (int s = 0; s < 64; s++) {
        int piece = pos->board.squares[s];
        if (!piece) {
            if (occupied & squareBit(s)) abort();
            continue;
        }
        if (!(pos->board.bitboards[piece] & pos->board.bitboards[piece & 1] & squareBit(s))) abort();
        if (piece >= WhiteLightBishop && piece <= BlackQueen && fresh.attacks[s] != root.attacks[s]) abort();
    }
    int pieces = 0;
    for (int p = WhitePawn; p <= BlackKing; p++) pieces += popcountSoft(pos->board.bitboards[p]);
    if (pieces != popcountSoft(occupied)) abort();
    if (pos->gamePly < 0 || pos->gamePly >= KeyHistorySize || pos->keyHistory[pos->gamePly] != root.key) abort();
    if (root.fifty > RootFiftyCap) abort();
}

}  // namespace

// Where the engines end the process, a session ends: back to the harness.
void endProgram(int) { longjmp(sessionEnd, 1); }

void fuzzPollHook() {
    if (cells->nodes > searchNodeBudget || ++sessionPolls > SessionPollBudget) signals.stopRequested = 1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initEngine();
    // A closed pipe must show as a failed write, never as a signal.
    signal(SIGPIPE, SIG_IGN);
    if (const char* budget = getenv("VESK_FUZZ_NODES")) searchNodeBudget = strtoull(budget, nullptr, 10);
    const char* show = getenv("VESK_FUZZ_OUTPUT");
    if (!show || *show != '1') {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int ends[2];
    if (pipe(ends)) abort();
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    pipeCapacity = fcntl(ends[1], F_GETPIPE_SZ);
    dup2(ends[0], 0);
    close(ends[0]);
    writer = ends[1];
    if (!largestChunkFits(data, size)) {
        closeWriter();
        return -1;   // not worth keeping: it cannot be fed without a reader
    }

    resetEngineForTest();
    usePopcount  = cpuHasPopcount() && size % 2 == 0;
    sessionPolls = 0;
    static size_t at;   // static: survives the jump back from endProgram
    at = 0;
    if (!setjmp(sessionEnd)) {
        for (;;) {
            size_t length = chunkLength(data + at, size - at);
            bool   last   = at + length == size;
            if (!writeAll(data + at, length)) abort();
            at += length;
            if (last) break;
            while (inputPending()) processLine();
            checkIdleEngine();
        }
        closeWriter();
        for (;;) processLine();   // only the end of input leaves this
    }
    closeWriter();
    fflush(stdout);
    return 0;
}
