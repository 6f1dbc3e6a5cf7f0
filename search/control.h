// search/control.h: the state the search shares with the command loop: the run flags, the
// options the search reads, the limits of the current "go", the return point of an
// abandoned search and the input poll. The search owns it and reads it; uci/ fills it.
#pragma once
#include <csetjmp>
#include <cstdint>
#include "board/position.h"
#include "board/types.h"

// maxDepth without a depth limit, completedDepth with no iteration on record.
constexpr int DepthUnset = 128;

// Run flags
extern int searching;       // a "go" search is running
extern int stopRequested;   // the running search ends at its next poll

// Options the search reads
extern int  multiPv;        // the MultiPV option: principal variations of an unclocked search
extern bool halfPly;        // deepen by one half ply per iteration instead of two
extern bool aspiration;     // later iterations start in a window around the last score
extern bool extendedInfo;   // also print the scores that fail low at the root

// Limits set by "go". Times are milliseconds; startTime is a tick count, the limits and
// iterationTime are signed durations (negative clock values give negative limits, which end
// the search at its first poll).
extern int      untimed;
extern int32_t  softLimit;
extern int32_t  hardLimit;
extern uint32_t startTime;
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
extern int      clockGiven;       // the "go" line carried a clock word (wtime, btime, winc, binc, movestogo)
extern int      searchLines;      // principal variations of this search: MultiPV, or 1 when clocked
extern Move     fallbackMove;     // what to play when the search names no move: the first legal
                                  // move of the root restriction, or of the position; 0 = none

// A search that must wait for "stop" (go infinite) or "ponderhit" (go ponder) holds its
// result back when it ends by itself or by a limit; resultHeld says one is waiting.
extern int ponderPending;   // "go ponder" before its "ponderhit"
extern int infiniteSearch;  // "go infinite", unless a clock word after it made the search clocked
extern int stopCommanded;   // "stop" arrived during the search
extern int resultHeld;

// The return point of an abandoned search: the search driver (and the benchmark) arm it
// with setjmp before searching; pollInput jumps there only while searchReturnArmed is set,
// and disarms it as it jumps (a return point is used at most once).
extern jmp_buf searchReturn;
extern int     searchReturnArmed;

// Input polling: checks the clock and executes waiting input; may not return (the search
// is abandoned and control jumps back to the driver's return point). Implemented by the
// command loop (uci/poll), the one place where the search calls back up.
extern uint64_t pollDue;             // node count at which the tree polls next
extern char     delayedOutput[64];   // the latest "info currmove" line; first byte 0 = empty
void pollInput(int insideSearch);
void pollFromTree();                 // the poll of the search routines, once nodes reach pollDue
void schedulePoll();                 // the next pollDue from the interval and the node limit

// The node test at the entry of every search routine: one comparison.
inline void pollWhenDue() {
    if (nodes >= pollDue) pollFromTree();
}

// How much of the shared state a reset returns to its start-up values: the limits every
// "go" starts from; those and the idle search state of a new game (the options, MultiPV
// among them, stay as the GUI set them); or everything, options included, as at start-up.
enum class ControlReset { GoLimits, NewGame, StartUp };

void resetSearchControl(ControlReset scope);
