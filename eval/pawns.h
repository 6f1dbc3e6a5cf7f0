// eval/pawns.h: pawn-structure evaluation and the pawn hash that caches it
#pragma once
#include <cstdint>
#include "eval/score.h"

constexpr int PawnHashSize = 1 << 19;

// Everything that depends only on the pawns and the two kings. The danger fields are
// 16 bits wide: an uncovered king stormed on all three shelter files can exceed 255.
struct PawnEntry {
    uint32_t    key;                // low 32 bits of the pawnKey the entry was computed for
    uint8_t     whitePawnFiles;     // bit f set: White has a pawn on file f (a = bit 0)
    uint8_t     blackPawnFiles;
    uint16_t    whiteKingDanger;    // missing shelter plus storm; 0 = fully covered
    uint16_t    blackKingDanger;
    uint8_t     whitePassedFiles;   // bit f set: file f holds a white passed pawn
    uint8_t     blackPassedFiles;
    PackedScore score;              // all pawn-structure terms, White-positive
};
static_assert(sizeof(PawnEntry) == 16, "four entries to a cache line");

// Static, zero at start and never cleared: entries survive between searches and games.
extern PawnEntry  PawnHash[PawnHashSize];

// The slot of the current position's pawnKey. Make-move aims it (and prefetches the slot)
// whenever the pawn key changes; the evaluation re-aims it before reading. Never null.
extern PawnEntry* pawnEntry;

// The slot a pawn key lives in; valid for that key only when pawnEntryHolds says so.
inline PawnEntry* pawnEntryFor(uint64_t pawnKey)                  { return &PawnHash[(pawnKey >> 32) & (PawnHashSize - 1)]; }
inline bool       pawnEntryHolds(const PawnEntry* e, uint64_t pawnKey) { return e->key == uint32_t(pawnKey); }

// Computes the entry for the Board's pawns and kings and current->pawnKey into *pawnEntry,
// overwriting the slot. Needs exactly one king per side on the Board.
void evaluatePawns();
