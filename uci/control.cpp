// placeholder definitions of the shared control globals until the loop, "go" and the
// input poll land
#include "uci/control.h"

int  searching;
int  stopRequested;
int  multiPv = 1;
bool halfPly;
bool aspiration = true;
bool extendedInfo = true;
bool ponderOption;

int      untimed = 1;
int32_t  softLimit;
int32_t  hardLimit;
uint32_t startTime;
uint32_t lastOutputTime;
int32_t  iterationTime;
int      completedDepth = 128;
int      maxDepth = 128;
int      searchMovesOnly;
int      searchMoveCount;
Move     searchMoves[256];

jmp_buf  searchReturn;
int      searchReturnArmed;
int      benchmarkRunning;

uint64_t pollNodes;
char     delayedOutput[64];
void pollInput(int) {}
