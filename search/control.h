// search/control.h: what the search shares with the command loop, in four records, and the
// input poll's three calls back up
//
// The records: the limits of the running search (the driver installs those of the "go"
// request it runs; "ponderhit" switches their clock on), the options the search reads (the
// option table is their one writer), the stop signals (the only flags that cross from the
// loop into a search) and the root result (the driver's own, read by the poll, the reports
// and the loop). resetSearchControl resets them for a scope; the options reset in uci/options.
#pragma once
#include <cstdint>
#include "board/types.h"
#include "search/searcher.h"

// maxDepth without a depth limit, completedDepth with no iteration on record.
constexpr int DepthUnset = 128;

// The most lines the MultiPV option offers (a larger number is taken as it comes).
constexpr int MaxMultiPv = 64;

// The most root moves a "searchmoves" list keeps.
constexpr int MaxSearchMoves = 256;

// The limits of one search, as a "go" line sets them (uci/go parses them into a request).
// Times are milliseconds from the start of the search; the limits are signed durations
// (negative clock values give negative limits, which end the search at its first poll). 0
// means a further limit is not set; the first limit reached ends the search. Every "go"
// starts from GoLimits().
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
extern GoLimits limits;   // the running search's, or the last one's

// The options the search and the time budget read; the option table (uci/options) owns their
// names, defaults and ranges and is their only writer. An option the build does not offer
// holds the value the table fixes for it.
struct SearchOptions {
    int  multiPv;        // the MultiPV option: principal variations of an unclocked search
    bool halfPly;        // deepen by one half ply per iteration instead of two
    bool aspiration;     // later iterations start in a window around the last score
    bool extendedInfo;   // also print the scores that fail low at the root
    bool ponder;         // the GUI may let us ponder, so the budget grows
};
extern SearchOptions options;

// The stop signals: the only flags that cross from the command loop (and the options) into
// a running search. Each search, benchmark and perft count starts without them.
struct StopSignals {
    int stopRequested;   // the running search ends at its next poll
    int stopCommanded;   // "stop" arrived during the search: its result is printed, never held
};
extern StopSignals signals;

// What the search driver learnt: the answer and the flags the clock reads. The driver
// (search/root) is its one writer; the poll, the reports and the loop read it.
struct RootResult {
    uint32_t startTime;                 // tick count at which the search started; its times count from it
    Move    bestMove;                   // best root move so far; printed as "bestmove"
    int     bestScore;                  // its score
    int     scoreDropped;               // the last iteration scored more than ScoreDropMargin below the one before
    int     bestMoveChanged;            // a new best move appeared from BestMoveChangeDepth on
    int     bestMoveStable;             // no new best move in the current root search
    int     easyMove;                   // the best move stands clearly above the alternatives
    int     completedDepth;             // depth of the last completed iteration, kept for the next search
    int     answerDepth;                // iteration (as printed) the answer of this search comes from; 0: none yet
    int32_t iterationTime;              // milliseconds from the start to the end of that iteration
    int     lines;                      // principal variations of this search (from its request)
    ScoredMove multiPvList[MaxMoves];   // the MultiPV lines, best first; holds every root move
};
extern RootResult rootResult;

// Every search routine polls the input once this many nodes have passed since the last poll
// (fewer under a clock or a node limit: uci/poll).
constexpr uint64_t PollInterval = 16384;

// Input polling: checks the clock and executes waiting input; may not return (the task
// running under the searcher's return point is abandoned, search/abort). Implemented by the
// command loop (uci/poll), the one place where the search calls back up, together with the
// tree poll and the start of the poll's schedule.
void pollInput(int insideSearch);
void pollFromTree();   // the poll of the search routines, once nodes reach searcher->pollDue
void startPolling();   // a search or count begins: the first searcher->pollDue and the currmove clock

// The node test at the entry of every search routine: one comparison.
inline void pollWhenDue() {
    if (cells->nodes >= searcher->pollDue) pollFromTree();
}

// How much of the shared state a reset returns to its start-up values: the limits and stop
// signals a search or a count starts from; those and the clock history of a new game; or
// everything as at start-up. The options are the option table's to reset (uci/options).
enum class ControlReset { GoLimits, NewGame, StartUp };

void resetSearchControl(ControlReset scope);   // limits, stop signals and root result
