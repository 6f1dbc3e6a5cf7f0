// uci/control.h: the globals that "go", the command loop and the search share, and the
// input poll the search calls. Implemented in uci/; search/ includes only this header.
#pragma once
#include <csetjmp>
#include <cstdint>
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

// The return point of an abandoned search: the search driver (and the benchmark) arm it
// with setjmp before searching; pollInput jumps there only while searchReturnArmed is set,
// and disarms it as it jumps (a return point is used at most once).
extern jmp_buf searchReturn;
extern int     searchReturnArmed;
extern int     benchmarkRunning;   // while set, the loop answers only isready, stop and quit

// Input polling: checks the clock and executes waiting input; may not return (the search
// is abandoned and control jumps back to the driver's return point).
extern uint64_t pollNodes;
extern char     delayedOutput[64];   // the latest "info currmove" line; first byte 0 = empty
void pollInput(int insideSearch);
