// board/movegen.h: the pseudo-legal generators (captures, quiets, evasions, checks, and all moves
// together), each writing a 0-terminated ScoredMove list, and the move-list capacity check
#pragma once
#include "board/types.h"

// Each returns the position of the terminating 0 it wrote. The node's attack maps must be current.
ScoredMove* generateCaptures(Bitboard targets, ScoredMove* out);   // captures of targets, e.p., queen promotions
ScoredMove* generateQuiets(ScoredMove* out);                       // castling, pushes, quiet piece moves
ScoredMove* generateEvasions(ScoredMove* out);                     // in check: king moves, captures, blocks (else empty)
ScoredMove* generateChecks(Bitboard targets, ScoredMove* out);     // quiet checks and checking captures of targets; sets discoverers
ScoredMove* generateAllMoves(ScoredMove* out);                     // every move: the evasions in check, else captures then quiets

// True when every list the generators can write for the current position (captures of all enemy
// pieces followed by the quiet moves, the evasions, captures followed by checks) fits in a node's
// move list. Needs only the Board and the derived fields; the attack maps are left as they were.
bool moveListsFit();
