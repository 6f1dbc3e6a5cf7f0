// board/worker.cpp: the command loop's worker and the root copy every searcher keeps
#include "board/worker.h"
#include <cstring>

// Keeps the command loop's searcher and, through the worker pointer, saves a root, puts it back or
// wipes the deeper plies.
Worker mainWorker;
#if defined(VESK_THREADS)
VESK_CONSTANT_INIT thread_local Worker* worker = &mainWorker;
#endif

void resetWorker(Worker* w) {
    memset(static_cast<void*>(w), 0, sizeof *w);
    // The memset nulled both pointers and member initialisers do not run again, so they are aimed
    // back into w itself.
    w->current   = w->StateStack;
    w->pawnEntry = w->PawnHash;
}

void saveRoot() {
    worker->rootCopy.root    = worker->StateStack[0];
    worker->rootCopy.board   = worker->board;
    worker->rootCopy.gamePly = worker->gamePly;
}

void restoreRoot() {
    // Records past 0 keep their contents here; clearPlies zeroes them.
    worker->current       = worker->StateStack;
    worker->board         = worker->rootCopy.board;
    worker->StateStack[0] = worker->rootCopy.root;
    worker->gamePly       = worker->rootCopy.gamePly;
}

void clearPlies() {
    memset(worker->StateStack + 1, 0, sizeof(PositionState) * (MaxPly - 1));
}
