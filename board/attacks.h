// board/attacks.h: geometry masks and magic slider attack tables, filled once by initTables
#pragma once
#include "board/types.h"

extern Bitboard KnightAttacks[64], KingAttacks[64], KingZone[64], PawnAttacks[2][64];
extern Bitboard Above[64], Below[64], FileAhead[64], FileBehind[64];
extern Bitboard AdjacentFiles[64], AdjacentAhead[64], AdjacentBehind[64];
extern Bitboard RookLines[64], BishopLines[64], QueenLines[64], RookMask[64], BishopMask[64];
extern Bitboard KnightReach2[64];
extern Bitboard Between[64][64], Line[64][64];
extern Bitboard BishopMagic[64], RookMagic[64];
extern int32_t  BishopShift[64], RookShift[64], BishopOffset[64], RookOffset[64];
extern Bitboard SliderAttacks[107648];

void initTables();   // all geometry and magic tables, then the evaluation tables and the FEN table

Bitboard slowBishopAttacks(int s, Bitboard occupancy);
Bitboard slowRookAttacks(int s, Bitboard occupancy);

inline Bitboard bishopAttacks(int s, Bitboard occ) {
    return SliderAttacks[BishopOffset[s] + (((occ & BishopMask[s]) * BishopMagic[s]) >> BishopShift[s])];
}
inline Bitboard rookAttacks(int s, Bitboard occ) {
    return SliderAttacks[RookOffset[s] + (((occ & RookMask[s]) * RookMagic[s]) >> RookShift[s])];
}
inline Bitboard queenAttacks(int s, Bitboard occ) { return bishopAttacks(s, occ) | rookAttacks(s, occ); }
