// eval/tables.h: piece-square values and knight outposts, computed at start-up
#pragma once
#include "eval/score.h"

// Positional value of each piece code on each square, White-positive; black entries are
// the negated white entries of the rotated square, so a sum over a position is White's
// positional advantage. Codes 0 and 1 hold zeros. Material is not included.
extern PackedScore PieceSquare[16][64];

// Bonus for a knight on a square its own pawns defend, by colour and square; both
// colours hold positive values (the evaluation subtracts Black's).
extern PackedScore KnightOutpost[2][64];

void initEvalTables();   // fills PieceSquare, then KnightOutpost from its knight entries
