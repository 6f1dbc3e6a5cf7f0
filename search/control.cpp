// search/control.cpp: storage and reset of the state the search shares with the command loop
#include "search/control.h"
#include "base/build.h"

int      searching;
int      stopRequested;
int      multiPv;
bool     halfPly;
bool     aspiration;
bool     extendedInfo;
int      untimed;
int32_t  softLimit;
int32_t  hardLimit;
uint32_t startTime;
int32_t  iterationTime;
int      completedDepth;
int      maxDepth;
int      searchMovesOnly;
int      searchMoveCount;
Move     searchMoves[256];
uint64_t nodeLimit;
int      mateLimit;
int32_t  moveTime;
uint64_t moveDeadline;
int      clockGiven;
int      searchLines;
Move     fallbackMove;
int      ponderPending;
int      infiniteSearch;
int      stopCommanded;
int      resultHeld;
jmp_buf  searchReturn;
int      searchReturnArmed;
uint64_t pollDue;
char     delayedOutput[64];

// Each scope includes the narrower ones. The basic build offers none of halfPly,
// aspiration and extendedInfo as options; their start-up values are its fixed behaviour.
void resetSearchControl(ControlReset scope) {
    searchMovesOnly = 0;
    searchMoveCount = 0;
    untimed         = 1;
    softLimit       = 0;
    hardLimit       = 0;
    maxDepth        = DepthUnset;
    stopRequested   = 0;
    stopCommanded   = 0;
    nodeLimit       = 0;
    mateLimit       = 0;
    moveTime        = 0;
    clockGiven      = 0;
    ponderPending   = 0;
    infiniteSearch  = 0;
    if (scope == ControlReset::GoLimits) return;

    searching      = 0;
    iterationTime  = 0;
    completedDepth = DepthUnset;
    if (scope == ControlReset::NewGame) return;

    multiPv           = 1;
    searchLines       = 1;
    fallbackMove      = 0;
    resultHeld        = 0;
    halfPly           = false;
    aspiration        = true;
    extendedInfo      = !BasicBuild;
    startTime         = 0;
    searchReturnArmed = 0;
    pollDue           = 0;
    delayedOutput[0]  = 0;
}
