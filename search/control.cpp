// search/control.cpp: storage and resets of the state the search shares with the command loop
#include "search/control.h"

GoLimits      limits;
SearchOptions options;
RunState      runState;
RootResult    rootResult;

// Each scope includes the narrower ones. A go drops the last search's stop flags and its
// currmove line; a new game also idles the search and forgets the clock history the instant
// answer reads; start-up clears the rest.
static void resetRunState(ControlReset scope) {
    runState.stopRequested    = 0;
    runState.stopCommanded    = 0;
    runState.delayedOutput[0] = 0;
    if (scope == ControlReset::GoLimits) return;
    runState.searching = 0;
    if (scope == ControlReset::NewGame) return;
    runState.resultHeld     = 0;
    runState.returnArmed    = 0;
    runState.startTime      = 0;
    runState.lastOutputTime = 0;
}

static void resetRootResult(ControlReset scope) {
    if (scope == ControlReset::GoLimits) return;
    rootResult.iterationTime  = 0;
    rootResult.completedDepth = DepthUnset;
    if (scope == ControlReset::NewGame) return;
    RootResult fresh{};
    fresh.lines          = 1;
    fresh.completedDepth = DepthUnset;
    rootResult           = fresh;
}

void resetSearchControl(ControlReset scope) {
    limits = GoLimits();
    resetRunState(scope);
    resetRootResult(scope);
}
