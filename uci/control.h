// uci/control.h: the globals that "go", the command loop and the search share, and the
// input poll the search calls. Implemented in uci/; search/ includes only this header.
#pragma once
#include <csetjmp>
#include <cstdint>
#include "board/position.h"
#include "board/types.h"

// Command loop and options
extern int  searching;
extern int  stopRequested;
extern int  multiPv;
extern bool halfPly;
extern bool aspiration;
extern bool extendedInfo;
extern bool ponderOption;

// Limits set by "go". Times are milliseconds; startTime and lastOutputTime are tick counts,
// the limits and iterationTime are signed durations (negative clock values give negative
// limits, which end the search at its first poll).
extern int      untimed;
extern int32_t  softLimit;
extern int32_t  hardLimit;
extern uint32_t startTime;
extern uint32_t lastOutputTime;
extern int32_t  iterationTime;
extern int      completedDepth;
extern int      maxDepth;
extern int      searchMovesOnly;
extern int      searchMoveCount;
extern Move     searchMoves[256];

// The further limits of "go"; 0 means the limit is not set. The first limit reached ends
// the search.
extern uint64_t nodeLimit;        // "nodes N": the search ends once N nodes are searched
extern int      mateLimit;        // "mate N": ends after an iteration that proves a mate in N moves
extern int32_t  moveTime;         // "movetime N" in milliseconds
extern uint64_t moveDeadline;     // microTicks by which the search must stop to answer within moveTime
extern uint64_t lineReadTime;     // microTicks at which the line being executed was read
extern int      clockGiven;       // the "go" line carried a clock word (wtime, btime, winc, binc, movestogo)
extern int      searchLines;      // principal variations of this search: MultiPV, or 1 when clocked
extern Move     fallbackMove;     // what to play when the search names no move: the first legal
                                  // move of the root restriction, or of the position; 0 = none

// A search that must wait for "stop" (go infinite) or "ponderhit" (go ponder) holds its
// result back when it ends by itself or by a limit; resultHeld says one is waiting.
extern int ponderPending;   // "go ponder" before its "ponderhit"
extern int infiniteSearch;  // "go infinite" as the last word that decided the clock
extern int stopCommanded;   // "stop" arrived during the search
extern int resultHeld;
void finishSearch();        // print the result, or hold it back when the search must wait
void startMoveClock();      // movetime runs from the line just read (go, or ponderhit when pondering)

// The return point of an abandoned search: the search driver (and the benchmark) arm it
// with setjmp before searching; pollInput jumps there only while searchReturnArmed is set,
// and disarms it as it jumps (a return point is used at most once).
extern jmp_buf searchReturn;
extern int     searchReturnArmed;
extern int     benchmarkRunning;   // while set, the loop answers only isready, stop and quit
constexpr int  BenchmarkRunning = 1, PerftRunning = 2;   // its values

// Input polling: checks the clock and executes waiting input; may not return (the search
// is abandoned and control jumps back to the driver's return point).
extern uint64_t pollDue;             // node count at which the tree polls next
extern char     delayedOutput[64];   // the latest "info currmove" line; first byte 0 = empty
extern int      inputIgnored;        // set once input must not be read any more (quit or the end of
                                     // input during the benchmark, or a benchmark run from the
                                     // command line); the poll then only looks at the clock
void pollInput(int insideSearch);
void pollFromTree();                 // the poll of the search routines, once nodes reach pollDue
void schedulePoll();                 // the next pollDue from the interval and the node limit

// The node test at the entry of every search routine: one comparison.
inline void pollWhenDue() {
    if (nodes >= pollDue) pollFromTree();
}
