// board/score.h: PackedScore, a middlegame and an endgame value in one 32-bit integer
#pragma once
#include <cstdint>

// eg * 65536 + mg. Sums, differences and small multiples of packed scores are packed
// scores of the summed halves while each half fits in 16 bits; a plain integer added
// to a packed score goes to the middlegame half.
typedef int32_t PackedScore;

constexpr PackedScore S(int mg, int eg) { return PackedScore(uint32_t(eg) * 65536u + uint32_t(mg)); }

// The middlegame half is the low 16 bits read as signed. A negative middlegame half has
// borrowed one from the upper half, which the endgame unpacking gives back via bit 15.
inline int mgOf(PackedScore s) { return int16_t(uint16_t(uint32_t(s))); }
inline int egOf(PackedScore s) { return (s >> 16) + ((s >> 15) & 1); }
