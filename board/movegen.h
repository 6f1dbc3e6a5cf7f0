// board/movegen.h: the four pseudo-legal generators, each writing a 0-terminated ScoredMove list
#pragma once
#include "board/types.h"

// Each returns the position of the terminating 0 it wrote. The node's attack maps must be current.
ScoredMove* generateCaptures(Bitboard targets, ScoredMove* out);
ScoredMove* generateQuiets(ScoredMove* out);
ScoredMove* generateEvasions(ScoredMove* out);
ScoredMove* generateChecks(Bitboard targets, ScoredMove* out);
