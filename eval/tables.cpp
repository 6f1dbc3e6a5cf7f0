// placeholder until the evaluation tables land
#include "eval/tables.h"

PackedScore PieceSquare[16][64];
PackedScore KnightOutpost[2][64];
void initEvalTables() {}
