// placeholder until the attack tables land
#include "board/attacks.h"

Bitboard KnightAttacks[64], KingAttacks[64], KingZone[64], PawnAttacks[2][64];
Bitboard Above[64], Below[64], FileAhead[64], FileBehind[64];
Bitboard AdjacentFiles[64], AdjacentAhead[64], AdjacentBehind[64];
Bitboard RookLines[64], BishopLines[64], QueenLines[64], RookMask[64], BishopMask[64];
Bitboard KnightReach2[64];
Bitboard Between[64][64], Line[64][64];
Bitboard BishopMagic[64], RookMagic[64];
int32_t  BishopShift[64], RookShift[64], BishopOffset[64], RookOffset[64];
Bitboard SliderAttacks[107648];

void initTables() {}
Bitboard slowBishopAttacks(int, Bitboard) { return 0; }
Bitboard slowRookAttacks(int, Bitboard) { return 0; }
