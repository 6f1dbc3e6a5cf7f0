// uci/poll.cpp: what the search does when it looks up from the tree: run the waiting
// commands, print the delayed currmove line, test the clock and the node limit, and abandon
// the search
#include "uci/poll.h"
#include <csetjmp>
#include <cstdio>
#include "base/platform.h"
#include "search/control.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "uci/loop.h"

int      inputIgnored;

// A search under a clock looks up more often, so that a short budget is met to the
// millisecond, and one with a movetime more often still, since even a movetime of 1 ms
// must be met in a position whose nodes are slow; a poll costs a system call.
constexpr uint64_t TimedPollInterval    = 1024;
constexpr uint64_t MoveTimePollInterval = 128;

static bool timeIsUp(int insideSearch);
static bool nodeLimitReached() { return limits.nodeLimit && worker->nodes >= limits.nodeLimit; }

void pollInput(int insideSearch) {
    if (!runState.stopRequested && !inputIgnored) {
        while (inputPending()) {
            processLine();
            if (runState.stopRequested || inputIgnored) break;
        }
    }
#if defined(VESK_FUZZ)
    fuzzPollHook();
#endif
    if (!runState.stopRequested && !nodeLimitReached() && !timeIsUp(insideSearch)) return;
    runState.stopRequested = 1;
    if (runState.returnArmed) {
        runState.returnArmed = 0;
        longjmp(runState.searchReturn, 1);
    }
}

// The interval ends early at the node limit, so that a node-limited search stops within a
// node or two of it, whatever the interval. A pondering search already polls at the interval
// of the limit it will have after "ponderhit": it must see that line at once, since the
// answer is due within that limit of it. Scheduling never changes which nodes are searched.
void schedulePoll() {
    bool     clocked  = !limits.untimed || (limits.ponderPending && limits.clockGiven && !limits.infiniteSearch);
    uint64_t interval = limits.moveTime ? MoveTimePollInterval
                        : clocked       ? TimedPollInterval
                                        : PollInterval;
    worker->pollDue  = worker->nodes + interval;
    if (limits.nodeLimit && worker->pollDue > limits.nodeLimit) worker->pollDue = limits.nodeLimit;
}

void pollFromTree() {
    // A helper reads no input and keeps no clock: it only learns whether to end.
    if (!isMainWorker()) return pollHelper();
    schedulePoll();
    pollInput(1);
    schedulePoll();   // the commands just run may have switched the clock on (ponderhit)
}

// Inside the tree only the hard limit (and movetime) ends the search. At an iteration's end
// a new iteration is not begun once half the hard limit is gone, and, unless the score has
// just dropped, the soft budget (shortened when the best move looks settled) ends it as well.
static bool timeIsUp(int insideSearch) {
    uint32_t now     = tickCount();
    int32_t  elapsed = int32_t(now - runState.startTime);
    // The currmove line is for long searches only, at most once a second; the benchmark's
    // searches are no "go" and print none.
    if (runState.searching && elapsed > 5000 && int32_t(now - runState.lastOutputTime) > 1000) {
        runState.lastOutputTime = now;
        if (runState.delayedOutput[0]) {
            printf("%s", runState.delayedOutput);
            runState.delayedOutput[0] = 0;
            fflush(stdout);
        }
    }
    if (limits.moveTime && !limits.ponderPending && microTicks() >= limits.moveDeadline) return true;
    // Without clock words, a movetime is the only time limit (also after a ponderhit).
    if (limits.untimed || (limits.moveTime && !limits.clockGiven)) return false;
    if (elapsed > limits.hardLimit) return true;
    if (insideSearch) return false;
    if (int64_t(elapsed) * 2 > limits.hardLimit) return true;
    if (rootResult.scoreDropped) return false;
    return softBudgetUsed(elapsed);
}

bool softBudgetUsed(int32_t elapsed) {
    int64_t used = elapsed, budget = limits.softLimit;
    return used > budget
           || (!rootResult.bestMoveChanged && used * 16 > budget * 12)
           || (rootResult.bestMoveStable && used * 16 > budget * 9)
           || (rootResult.easyMove && used * 16 > budget * 4);
}
