// uci/loop.cpp: the command loop: reading a line, the command table, the identification and
// the held result
#include "uci/loop.h"
#include <cstdio>
#include <cstring>
#include "base/build.h"
#include "base/platform.h"
#include "board/movecheck.h"
#include "search/searcher.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/report.h"
#include "uci/bench.h"
#include "uci/go.h"
#include "uci/inspect.h"
#include "uci/options.h"
#include "uci/position.h"
#include "uci/session.h"
#include "uci/words.h"

static char inputLine[InputLineSize];   // the line being executed, zero-terminated, without its line feed
static bool inputEnded;                 // standard input has reached its end

static void dispatchLine();
static void dispatchDuringSearch();
static void dispatchDuringBenchmark();
static void printReady();
static void printIdentification();
static void printHeldResult();

// What the loop keeps of a session: the line being executed and how the input ended.
void resetCommandLoop() {
    memset(inputLine, 0, sizeof inputLine);
    inputEnded = false;
}

void processLine() {
    if (inputEnded || readLine(inputLine, InputLineSize) < 0) {
        // The end of input ends the engine, but not a benchmark or perft typed ahead of it.
        if (session.mode != LoopMode::Commands) {
            session.inputShut   = true;
            session.quitPending = true;
            return;
        }
        // Nobody will send "stop" any more: a running search ends as if it had come and
        // prints its answer, and the loop ends the engine once the search has returned.
        // The flag spares that last call a second read, which would wait on a terminal.
        inputEnded = true;
        if (session.phase == SearchPhase::Searching) {
            session.inputShut     = true;
            signals.stopRequested = 1;
            signals.stopCommanded = 1;
            return;
        }
        if (session.phase == SearchPhase::HoldingResult) printHeldResult();
        endProgram(0);
    }
    executeLine(inputLine);
}

void executeLine(const char* line) {
    if (line != inputLine) {
        size_t length = strnlen(line, InputLineSize - 1);
        memcpy(inputLine, line, length);
        inputLine[length] = 0;
    }
    session.lineReadTime = microTicks();
    normalizeLine(inputLine);
    dispatchLine();
}

// Commands are recognised by fixed leading characters, in this order; "position", "go",
// "setoption" and "bench" only by their first letters, the others as the whole line. A line
// read while a search or a count runs (from the input poll) goes to a dispatcher of its own,
// which knows only the commands that may act then.
static void dispatchLine() {
    const char* line = inputLine;
    if (session.mode != LoopMode::Commands) {
        dispatchDuringBenchmark();
    } else if (session.phase == SearchPhase::Searching) {
        dispatchDuringSearch();
    } else if (!strcmp(line, "d") || !strcmp(line, "eval")) {
        if (line[0] == 'd') printDiagram(); else printEvaluation(true);
    } else if (!strcmp(line, "uci")) {
        printIdentification();
        newGame();
    } else if (!strcmp(line, "ucinewgame")) {
        // Each game stands alone: nothing the last one proved may answer for this one, so
        // the principal variations go too, as with "Clear Hash".
        newGame();
        clearPvHash();
    } else if (!strcmp(line, "isready")) {
        printReady();
    } else if (!strncmp(line, "position", 8)) {
        setPosition(line);
    } else if (!strncmp(line, "go", 2)) {
        if (!strncmp(line, "go perft", 8) && (!line[8] || line[8] == ' ')) runPerft(readNumber(line + 8));
        else startSearch(line);
    } else if (!strncmp(line, "setoption", 9)) {
        scanOptions(line);
    } else if (!strcmp(line, "stop")) {
        signals.stopRequested = 1;
        if (session.phase == SearchPhase::HoldingResult) printHeldResult();
    } else if (!strcmp(line, "ponderhit")) {
        // A held result of a pondering search is answered; an infinite search waits for "stop".
        if (session.phase == SearchPhase::HoldingResult && !limits.infiniteSearch) printHeldResult();
    } else if (!strcmp(line, "quit")) {
        quit();
    } else if (!strncmp(line, "bench", 5)) {
        runBenchmark(line);
    }
}

// During a search: nothing may set up, start, reset or print a position under it, so only
// these act. "uci" is answered without the new game it otherwise begins, options go through
// the table's scan (which knows what may change now), "stop" ends the search and has its
// answer printed, and "ponderhit" switches the clock on, only for a pondering search: a stray
// one must not start the clock of a fixed-depth, node or movetime search.
static void dispatchDuringSearch() {
    const char* line = inputLine;
    if (!strcmp(line, "uci")) {
        printIdentification();
    } else if (!strcmp(line, "isready")) {
        printReady();
    } else if (!strncmp(line, "setoption", 9)) {
        scanOptions(line);
    } else if (!strcmp(line, "stop")) {
        signals.stopRequested = 1;
        signals.stopCommanded = 1;
    } else if (!strcmp(line, "ponderhit")) {
        if (limits.ponderPending) ponderHit();
    } else if (!strcmp(line, "quit")) {
        quit();
    }
}

// The benchmark's searches (and "go perft") poll for input like any other. Nothing may
// start, resize or reset under them, so only three commands act: "isready" is answered,
// "stop" ends the count early (its searches jump back to the return point it armed), and
// "quit" ends the engine once the count is done: a benchmark or perft typed ahead of
// "quit" (or of the end of input) runs to its end. Input after "quit" is not read.
static void dispatchDuringBenchmark() {
    const char* line = inputLine;
    if (!strcmp(line, "isready")) {
        printReady();
    } else if (!strcmp(line, "stop")) {
        signals.stopRequested = 1;
    } else if (!strcmp(line, "quit")) {
        session.inputShut   = true;
        session.quitPending = true;
    }
}

static void printReady() {
    printf("readyok\n");
    fflush(stdout);
}

static void printIdentification() {
    printf("id name %s\n", EngineName);
    printf("id author Dravelmonton\n");
    printOptions();
    printf("uciok\n");
}

// The result a finished search held back, when "stop" or "ponderhit" asks for it. A
// position command may have replaced the root since; a remembered move that is not legal
// there is not replayed, and the null move answers instead.
static void printHeldResult() {
    session.phase = SearchPhase::Idle;
    Move best     = rootResult.bestMove;
    printBestMove(best && moveIsLegal(best) ? best : 0, rootResult.bestScore);
}
