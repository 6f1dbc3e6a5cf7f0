// search/control.h: the state the search shares with the command loop, in four records: the
// limits of the current "go", the options the search reads, the run state (the flags, the
// held result, the return point of an abandoned search and the poll's schedule) and the root
// result. Each record has one reset; resetSearchControl applies them for a scope. The search
// reads the records; uci/ fills them (the root result is the search driver's own), and the
// input poll is implemented there.
#pragma once
#include <csetjmp>
#include <cstdint>
#include "board/worker.h"
#include "board/types.h"

// maxDepth without a depth limit, completedDepth with no iteration on record.
constexpr int DepthUnset = 128;

// The most lines the MultiPV option offers (a larger number is taken as it comes).
constexpr int MaxMultiPv = 64;

// The most root moves a "searchmoves" list keeps.
constexpr int MaxSearchMoves = 256;

// The limits one "go" line sets (uci/go fills them). Times are milliseconds; the limits are
// signed durations (negative clock values give negative limits, which end the search at its
// first poll). 0 means a further limit is not set; the first limit reached ends the search.
// Every "go" starts from GoLimits().
struct GoLimits {
    int      untimed                     = 1;   // no clock limits the search (yet)
    int32_t  softLimit                   = 0;
    int32_t  hardLimit                   = 0;
    int      maxDepth                    = DepthUnset;   // iterations run while their depth is below it
    int      searchMovesOnly             = 0;            // "searchmoves": the root considers only searchMoves
    int      searchMoveCount             = 0;            // moves in searchMoves, at most MaxSearchMoves
    Move     searchMoves[MaxSearchMoves] = {};
    uint64_t nodeLimit                   = 0;   // "nodes N": the search ends once N nodes are searched
    int      mateLimit                   = 0;   // "mate N": ends after an iteration that proves a mate in N moves
    int32_t  moveTime                    = 0;   // "movetime N" in milliseconds
    uint64_t moveDeadline                = 0;   // microTicks by which the search must stop to answer within moveTime
    int      clockGiven                  = 0;   // the line carried a clock word (wtime, btime, winc, binc, movestogo)
    int      ponderPending               = 0;   // "go ponder" before its "ponderhit"
    int      infiniteSearch              = 0;   // "go infinite", unless a clock word after it made the search clocked
};
extern GoLimits limits;

// The options the search and the time budget read; the option table (uci/options) owns their
// names, defaults and ranges and is their only writer. An option the build does not offer
// stays zero; the root driver applies the basic build's fixed behaviour.
struct SearchOptions {
    int  multiPv;        // the MultiPV option: principal variations of an unclocked search
    bool halfPly;        // deepen by one half ply per iteration instead of two
    bool aspiration;     // later iterations start in a window around the last score
    bool extendedInfo;   // also print the scores that fail low at the root
    bool ponder;         // the GUI may let us ponder, so the budget grows
};
extern SearchOptions options;

// The run state: set by "go" and the commands that arrive during a search, read by the poll
// and the driver.
struct RunState {
    int searching;       // a "go" search is running
    int stopRequested;   // the running search ends at its next poll
    int stopCommanded;   // "stop" arrived during the search
    // A search that must wait for "stop" (go infinite) or "ponderhit" (go ponder) holds its
    // result back when it ends by itself or by a limit; resultHeld says one is waiting.
    int resultHeld;
    // The return point of an abandoned search: the search driver (and the benchmark and
    // perft) arm it with setjmp before searching; pollInput jumps there only while
    // returnArmed is set, and disarms it as it jumps (a return point is used at most once).
    jmp_buf  searchReturn;
    int      returnArmed;
    uint32_t startTime;           // tick count at which the search started
    uint32_t lastOutputTime;      // tick count of the last delayed currmove line
    char     delayedOutput[64];   // the latest "info currmove" line; first byte 0 = empty
};
extern RunState runState;

// What the search driver learnt: the answer and the flags the clock reads. The driver
// (search/root) writes it; "go" fills in the line count and the fallback move before it runs.
struct RootResult {
    Move    bestMove;                   // best root move so far; printed as "bestmove"
    int     bestScore;                  // its score
    int     scoreDropped;               // the last iteration scored more than 50 below the one before
    int     bestMoveChanged;            // a new best move appeared at six plies or more
    int     bestMoveStable;             // no new best move in the current root search
    int     easyMove;                   // the best move stands clearly above the alternatives
    int     completedDepth;             // depth of the last completed iteration, kept for the next search
    int32_t iterationTime;              // milliseconds from the start to the end of that iteration
    int     lines;                      // principal variations of this search: MultiPV, or 1 when clocked
    Move    fallbackMove;               // what to play when the search names no move: the first legal
                                        // move of the root restriction, or of the position; 0 = none
    ScoredMove multiPvList[MaxMoves];   // the MultiPV lines, best first; holds every root move
};
extern RootResult rootResult;

// Input polling: checks the clock and executes waiting input; may not return (the search
// is abandoned and control jumps back to the driver's return point). Implemented by the
// command loop (uci/poll), the one place where the search calls back up, together with the
// tree poll and the poll schedule.
void pollInput(int insideSearch);
void pollFromTree();   // the poll of the search routines, once nodes reach worker->pollDue
void schedulePoll();   // the next worker->pollDue from the interval and the node limit

// The node test at the entry of every search routine: one comparison.
inline void pollWhenDue() {
    if (worker->nodes >= worker->pollDue) pollFromTree();
}

// How much of the shared state a reset returns to its start-up values: the limits every
// "go" starts from; those and the idle search state of a new game; or everything as at
// start-up. The options are the option table's to reset (uci/options).
enum class ControlReset { GoLimits, NewGame, StartUp };

void resetSearchControl(ControlReset scope);   // limits, run state and root result
