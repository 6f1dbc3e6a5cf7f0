// board/position.cpp: storage of the global position
#include "board/position.h"

Board          board;
PositionState  StateStack[MaxPly];
PositionState* current = StateStack;
uint64_t       KeyHistory[KeyHistorySize];
int32_t        gamePly;
uint64_t       nodes;
