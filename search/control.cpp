// search/control.cpp: storage and resets of the state the search shares with the command loop
#include "search/control.h"

GoLimits      limits;
SearchOptions options;
StopSignals   signals;
RootResult    rootResult;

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

// Each scope includes the narrower ones. A new game forgets the clock history the instant
// answer reads; start-up clears the rest.
void resetSearchControl(ControlReset scope) {
    limits  = GoLimits();
    signals = StopSignals();
    resetRootResult(scope);
}
