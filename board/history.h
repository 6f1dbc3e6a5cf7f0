// board/history.h: the history cells that order quiet moves. Data only: the quiet-move
// generator reads them here; the picker (search/picker) owns, credits and halves them.
#pragma once
#include <cstdint>

extern uint16_t History[16][64];   // [piece code][destination]: high byte cut-offs, low byte tries

// Sort key of a quiet move by that piece to that square: 256 * cut-offs / tries.
inline int historyKey(int piece, int to) {
    unsigned cell = History[piece][to];
    return int((cell & 0xFF00) / (cell & 0xFF));
}
