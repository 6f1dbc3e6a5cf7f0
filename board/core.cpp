// board/core.cpp: a searcher's core newly built, and the clearing of the plies below the root
#include "board/core.h"
#include <cstring>

void resetCore(SearcherCore& core) {
    memset(static_cast<void*>(&core), 0, sizeof core);
    core.position.current = core.position.states;
    buildStandardCastleRules(core.position.castleRules, core.position.castleMask);
    core.cells.pawnEntry = core.cells.pawnHash;
}

void clearPlies() {
    memset(pos->states + 1, 0, sizeof(PositionState) * (MaxPly - 1));
}
