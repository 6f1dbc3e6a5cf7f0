// board/history.h: the history cells that order quiet moves. Data only: the cells live in the
// searcher's SearchCells (board/core.h); the quiet-move generator reads them here, the picker
// (search/picker) credits and halves them.
#pragma once
#include "board/core.h"

// Sort key of a quiet move by that piece to that square: 256 * cut-offs / tries.
inline int historyKey(int piece, int to) {
    unsigned cell = cells->history[piece][to];
    return int((cell & 0xFF00) / (cell & 0xFF));
}
