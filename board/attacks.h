// board/attacks.h: geometry masks and magic slider attack tables, filled once by initTables
#pragma once
#include "board/types.h"

constexpr int SliderAttacksSize = 107648;   // 5248 bishop entries, then 102400 rook entries

extern Bitboard KnightAttacks[64], KingAttacks[64], KingZone[64], PawnAttacks[2][64];
extern Bitboard Above[64], Below[64], FileAhead[64], FileBehind[64];
extern Bitboard AdjacentFiles[64], AdjacentAhead[64], AdjacentBehind[64];
extern Bitboard RookLines[64], BishopLines[64], QueenLines[64], RookMask[64], BishopMask[64];
extern Bitboard KnightReach2[64];
extern Bitboard Between[64][64], Line[64][64];
extern const Bitboard BishopMagic[64], RookMagic[64];
extern int32_t  BishopShift[64], RookShift[64], BishopOffset[64], RookOffset[64];
extern Bitboard SliderAttacks[SliderAttacksSize];

// The four numbers of one square's magic lookup side by side, so that a lookup reads one
// record instead of four tables. Filled by initTables from the tables above.
struct MagicEntry {
    Bitboard        mask;
    Bitboard        magic;
    const Bitboard* attacks;   // the square's block of SliderAttacks
    int32_t         shift;
};
extern MagicEntry BishopMagics[64], RookMagics[64];

void     initTables();                                // all geometry masks and magic tables; first of the start-up steps
Bitboard slowBishopAttacks(int s, Bitboard occupancy);   // ray walk; only for filling and checking the tables
Bitboard slowRookAttacks(int s, Bitboard occupancy);     // ray walk; only for filling and checking the tables
bool     squareAttacked(int sq, int byColour);         // some piece of byColour attacks sq on the current board

// The index of a magic product: its top 64 - shift bits. A mask has at most 12 bits, so
// the shift is at least 52 and the index lies in the high word; a 32-bit target shifts
// that word alone instead of the whole 64-bit product.
#if defined(__i386__)
inline uint32_t magicIndex(Bitboard product, int shift) { return uint32_t(product >> 32) >> (shift - 32); }
#else
inline Bitboard magicIndex(Bitboard product, int shift) { return product >> shift; }
#endif

// Squares attacked by the pawns of colour Us in the set: towards the a-file, towards the
// h-file, and both.
template <int Us> inline Bitboard pawnAttacksWest(Bitboard pawns) {
    return Us == White ? (pawns & ~FileA) << 7 : (pawns & ~FileA) >> 9;
}
template <int Us> inline Bitboard pawnAttacksEast(Bitboard pawns) {
    return Us == White ? (pawns & ~FileH) << 9 : (pawns & ~FileH) >> 7;
}
template <int Us> inline Bitboard pawnAttacksOf(Bitboard pawns) {
    return pawnAttacksWest<Us>(pawns) | pawnAttacksEast<Us>(pawns);
}

// Attack sets include the first blocker in each direction, whatever its colour.
inline Bitboard bishopAttacks(int s, Bitboard occ) {
    const MagicEntry& m = BishopMagics[s];
    return m.attacks[magicIndex((occ & m.mask) * m.magic, m.shift)];
}
inline Bitboard rookAttacks(int s, Bitboard occ) {
    const MagicEntry& m = RookMagics[s];
    return m.attacks[magicIndex((occ & m.mask) * m.magic, m.shift)];
}
inline Bitboard queenAttacks(int s, Bitboard occ) { return bishopAttacks(s, occ) | rookAttacks(s, occ); }
