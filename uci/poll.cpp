// uci/poll.cpp: what the search does when it looks up from the tree: run the waiting
// commands, print the delayed currmove line, test the clock, and abandon the search
#include "uci/poll.h"
#include <csetjmp>
#include <cstdio>
#include "base/platform.h"
#include "search/control.h"
#include "search/root.h"
#include "uci/loop.h"

uint32_t lastOutputTime;

static bool timeIsUp(int insideSearch);

void pollInput(int insideSearch) {
    if (!stopRequested) {
        while (inputPending()) {
            processLine();
            if (stopRequested) break;
        }
    }
#if defined(VESK_FUZZ)
    fuzzPollHook();
#endif
    if (!stopRequested && !timeIsUp(insideSearch)) return;
    stopRequested = 1;
    if (searchReturnArmed) {
        searchReturnArmed = 0;
        longjmp(searchReturn, 1);
    }
}

// Inside the tree only the hard limit ends the search. At an iteration's end a new iteration
// is not begun once half the hard limit is gone, and, unless the score has just dropped, the
// soft budget (shortened when the best move looks settled) ends it as well.
static bool timeIsUp(int insideSearch) {
    uint32_t now     = tickCount();
    int32_t  elapsed = int32_t(now - startTime);
    // The currmove line is for long searches only, at most once a second; the benchmark's
    // searches are no "go" and print none.
    if (searching && elapsed > 5000 && int32_t(now - lastOutputTime) > 1000) {
        lastOutputTime = now;
        if (delayedOutput[0]) {
            printf("%s", delayedOutput);
            delayedOutput[0] = 0;
            fflush(stdout);
        }
    }
    if (untimed) return false;
    if (elapsed > hardLimit) return true;
    if (insideSearch) return false;
    if (int64_t(elapsed) * 2 > hardLimit) return true;
    if (scoreDropped) return false;
    return softBudgetUsed(elapsed);
}

bool softBudgetUsed(int32_t elapsed) {
    int64_t used = elapsed, budget = softLimit;
    return used > budget
        || (!bestMoveChanged && used * 16 > budget * 12)
        || (bestMoveStable   && used * 16 > budget * 9)
        || (easyMove         && used * 16 > budget * 4);
}
