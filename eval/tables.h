// eval/tables.h: piece-square values and knight outposts, computed at start-up
#pragma once
#include "board/incremental.h"   // PieceSquare, filled here, summed by make-move

// Bonus for a knight on a square its own pawns defend, by colour and square; both
// colours hold positive values (the evaluation subtracts Black's).
extern PackedScore KnightOutpost[2][64];

void initEvalTables();   // fills PieceSquare, then KnightOutpost from its knight entries; after initTables
