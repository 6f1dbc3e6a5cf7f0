// board/incremental.h: the tables make-move sums and the slots it prefetches. Data only:
// the evaluation fills the piece-square values and the pawn hash entries (eval/tables,
// eval/pawns; each searcher holds its own pawn hash); the search allocates, stores and probes
// the transposition table (search/hash).
#pragma once
#include <cstdint>
#include "board/score.h"

// A position's material index is the sum of MaterialIndexWeight over its pieces: one
// mixed-radix digit per piece kind and colour (queens, rooks, knights 0-2, bishops per
// square colour 0-1, pawns 0-8). When a count leaves its digit range the position keeps
// the sum with MaterialOverflow set and the evaluation counts the pieces itself.
constexpr int32_t MaterialOverflow = 0x40000000;

extern const int32_t MaterialIndexWeight[16];   // by piece code; empty and king codes hold 0

// Positional value of each piece code on each square, White-positive; black entries are
// the negated white entries of the rotated square, so a sum over a position is White's
// positional advantage. Codes 0 and 1 hold zeros. Material is not included.
extern PackedScore PieceSquare[16][64];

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

// One transposition-table slot; four consecutive slots form a 64-byte cluster.
struct HashEntry {
    uint32_t key;          // low half of the position key
    uint32_t date;         // hashDate of the last store or refresh; PermanentDate when planted
    uint16_t move;         // best or refuting move, 0 = none
    int16_t  lower;        // lower bound, side to move's view
    int16_t  upper;        // upper bound
    uint8_t  lowerDepth;   // depth of lower; 0 = no lower bound
    uint8_t  upperDepth;   // depth of upper; 0 = no upper bound
};
static_assert(sizeof(HashEntry) == 16, "four slots must fill one cache line");

constexpr int ClusterSize = 4;

extern HashEntry* TransTable;   // hashMask + 1 clusters, allocated by search/hash
extern uint32_t   hashMask;

// The cluster of a position: the high half of its key picks it (make-move prefetches it).
inline HashEntry* hashCluster(uint64_t key) { return TransTable + ((key >> 32) & hashMask); }
