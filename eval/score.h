// eval/score.h: PackedScore, a middlegame and an endgame value in one 32-bit integer
#pragma once
#include <cstdint>

typedef int32_t PackedScore;   // eg * 65536 + mg

constexpr PackedScore S(int mg, int eg) { return PackedScore(uint32_t(eg) * 65536u + uint32_t(mg)); }
inline int mgOf(PackedScore s) { return int16_t(uint16_t(uint32_t(s))); }
inline int egOf(PackedScore s) { return (s >> 16) + ((s >> 15) & 1); }
