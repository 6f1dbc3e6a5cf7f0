// eval/tables.h: piece-square values and knight outposts, computed at start-up
#pragma once
#include "eval/score.h"

extern PackedScore PieceSquare[16][64];
extern PackedScore KnightOutpost[2][64];

void initEvalTables();
