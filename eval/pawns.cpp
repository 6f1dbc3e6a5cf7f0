// placeholder until the pawn evaluation lands
#include "eval/pawns.h"

PawnEntry  PawnHash[PawnHashSize];
PawnEntry* pawnEntry = PawnHash;

void evaluatePawns() {}
