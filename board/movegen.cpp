// placeholder until the generators land
#include "board/movegen.h"

ScoredMove* generateCaptures(Bitboard, ScoredMove* out) { *out = 0; return out; }
ScoredMove* generateQuiets(ScoredMove* out) { *out = 0; return out; }
ScoredMove* generateEvasions(ScoredMove* out) { *out = 0; return out; }
ScoredMove* generateChecks(Bitboard, ScoredMove* out) { *out = 0; return out; }
