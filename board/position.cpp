// board/position.cpp: storage of the global position
#include "board/position.h"
#include <cstring>

// Holds one position in globals and copies its root out and back; the key history and node count
// are not part of that copy.
Board          board;
PositionState  StateStack[MaxPly];
PositionState* current = StateStack;
uint64_t       KeyHistory[KeyHistorySize];
int32_t        gamePly;
uint64_t       nodes;

void saveRoot(RootCopy* copy) {
    copy->root    = StateStack[0];
    copy->board   = board;
    copy->gamePly = gamePly;
}

void restoreRoot(const RootCopy& copy) {
    current       = StateStack;
    board         = copy.board;
    StateStack[0] = copy.root;
    gamePly       = copy.gamePly;
}

void clearPlies() {
    // Starts at record 1, so the root survives: 127 of the 128 records are zeroed.
    memset(StateStack + 1, 0, sizeof(PositionState) * (MaxPly - 1));
}
