// board/incremental.cpp: storage of the tables make-move sums and the slots it prefetches
#include "board/incremental.h"

// clang-format off
const int32_t MaterialIndexWeight[16] = {
    0,     0,        // occupancy codes
    11664, 104976,   // pawns
    1296,  3888,     // knights
    81,    162,      // light-square bishops
    324,   648,      // dark-square bishops
    9,     27,       // rooks
    1,     3,        // queens
    0,     0,        // kings
};
// clang-format on

PackedScore PieceSquare[16][64];

HashEntry* TransTable;
uint32_t   hashMask;
