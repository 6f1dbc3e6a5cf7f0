// eval/pawns.h: pawn-structure evaluation and the pawn hash that caches it
#pragma once
#include <cstdint>
#include "board/incremental.h"   // PawnEntry
#include "board/core.h"        // the searcher's pawn hash, its slot and pawnEntryFor

// True when the slot holds the entry of that pawn key.
inline bool pawnEntryHolds(const PawnEntry* e, uint64_t pawnKey) { return e->key == uint32_t(pawnKey); }

// Computes the entry for the Board's pawns and kings and current->pawnKey into *pawnEntry,
// overwriting the slot. Needs exactly one king per side on the Board.
void evaluatePawns();
