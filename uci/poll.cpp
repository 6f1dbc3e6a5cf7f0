// uci/poll.cpp: what the search does when it looks up from the tree: run the waiting
// commands, print the delayed currmove line, test the clock and the node limit, and abandon
// the search
#include "uci/poll.h"
#include <cstdio>
#include "base/platform.h"
#include "search/searcher.h"
#include "search/abort.h"
#include "search/control.h"
#include "search/report.h"
#include "search/margins.h"
#include "search/threads.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/session.h"

// A search under a clock looks up more often, so that a short budget is met to the
// millisecond, and one with a movetime more often still, since even a movetime of 1 ms
// must be met in a position whose nodes are slow; a poll costs a system call.
constexpr uint64_t TimedPollInterval    = 1024;
constexpr uint64_t MoveTimePollInterval = 128;

// The currmove line is for long searches only: after the first CurrMoveDelay, at most once
// per CurrMoveSpacing (milliseconds).
constexpr int32_t CurrMoveDelay   = 5000;
constexpr int32_t CurrMoveSpacing = 1000;

// The poll's own clock: when it last printed a currmove line, and how many root moves the
// driver had begun by then (a root move is shown once at most).
static uint32_t lastOutputTime;
static uint32_t rootMovesShown;

static void schedulePoll();
static bool timeIsUp(int insideSearch);
// The limit counts the nodes of every searcher, as the nodes printed do.
static bool nodeLimitReached() { return limits.nodeLimit && searchedNodes() >= limits.nodeLimit; }

void pollInput(int insideSearch) {
    if (!signals.stopRequested && !session.inputShut) {
        while (inputPending()) {
            processLine();
            if (signals.stopRequested || session.inputShut) break;
        }
    }
#if defined(VESK_FUZZ)
    fuzzPollHook();
#endif
    if (!signals.stopRequested && !nodeLimitReached() && !timeIsUp(insideSearch)) return;
    signals.stopRequested = 1;
    abandonTask();
}

// The interval ends early at the node limit, so that a node-limited search stops within a
// node or two of it, whatever the interval; with helpers, when the main searcher's share of
// the nodes left is done. The helpers end by themselves at the limit; the sum passes it by the
// counts not yet published (theirs every HelperPollInterval nodes, the main searcher's at each
// of its polls) and by the rest of the main searcher's share when it ran slower than they did. A pondering search already polls at the interval
// of the limit it will have after "ponderhit": it must see that line at once, since the
// answer is due within that limit of it. Scheduling never changes which nodes are searched.
static void schedulePoll() {
    bool     clocked  = !limits.untimed || (limits.ponderPending && limits.clockGiven && !limits.infiniteSearch);
    uint64_t interval = limits.moveTime ? MoveTimePollInterval
                        : clocked       ? TimedPollInterval
                                        : PollInterval;
    searcher->pollDue  = cells->nodes + interval;
    if (limits.nodeLimit) {
        publishMainNodes(cells->nodes);
        uint64_t all  = searchedNodes();
        uint64_t left = all < limits.nodeLimit ? limits.nodeLimit - all : 0;
        uint64_t due  = cells->nodes + left / uint64_t(searcherCount());
        if (searcher->pollDue > due) searcher->pollDue = due;
    }
}

// The currmove clock starts with the search: nothing is shown before its first root move.
void startPolling() {
    lastOutputTime = rootResult.startTime;
    rootMovesShown = searcher->rootMovesBegun;
    schedulePoll();
}

void pollFromTree() {
    // A helper reads no input and keeps no clock: it only learns whether to end.
    if (!isMainSearcher()) return pollHelper();
    schedulePoll();
    pollInput(1);
    schedulePoll();   // the commands just run may have switched the clock on (ponderhit)
}

// Inside the tree only the hard limit (and movetime) ends the search. At an iteration's end
// a new iteration is not begun once half the hard limit is gone, and, unless the score has
// just dropped, the soft budget (shortened when the best move looks settled) ends it as well.
static bool timeIsUp(int insideSearch) {
    uint32_t now     = tickCount();
    int32_t  elapsed = int32_t(now - rootResult.startTime);
    // The benchmark's searches and perft are no "go" and print no currmove line.
    if (session.phase == SearchPhase::Searching && elapsed > CurrMoveDelay
        && int32_t(now - lastOutputTime) > CurrMoveSpacing) {
        lastOutputTime = now;
        if (searcher->rootMovesBegun != rootMovesShown) {
            rootMovesShown = searcher->rootMovesBegun;
            printCurrentMove(searcher->rootMove, searcher->rootMoveNumber);
        }
    }
    if (limits.moveTime && !limits.ponderPending && microTicks() >= limits.moveDeadline) return true;
    // Without clock words, a movetime is the only time limit (also after a ponderhit).
    if (limits.untimed || (limits.moveTime && !limits.clockGiven)) return false;
    if (elapsed > limits.hardLimit) return true;
    if (insideSearch) return false;
    if (int64_t(elapsed) * NewIterationHardShare > limits.hardLimit) return true;
    if (rootResult.scoreDropped) return false;
    return softBudgetUsed(elapsed);
}
