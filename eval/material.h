// eval/material.h: everything the evaluation knows about bare material, precomputed
#pragma once
#include <cstdint>

// A position's material index is the sum of MaterialIndexWeight over its pieces: one
// mixed-radix digit per piece kind and colour (queens, rooks, knights 0-2, bishops per
// square colour 0-1, pawns 0-8). When a count leaves its digit range the position keeps
// the sum with MaterialOverflow set and the evaluation counts the pieces itself.
constexpr int32_t MaterialOverflow  = 0x40000000;
constexpr int     MaterialTableSize = 944784;
constexpr int32_t StartMaterialIndex = 944779;

// MaterialEntry: score bits 0-15 (signed, White's view), whiteScale 16-19, blackScale
// 20-23, phase 24-31 (0 with only kings and pawns, 24 with every piece).
typedef uint32_t MaterialEntry;

extern const int32_t MaterialIndexWeight[16];   // by piece code; empty and king codes hold 0
extern MaterialEntry MaterialTable[MaterialTableSize];

void initMaterialTable();   // fills every entry; call once before the first evaluation

inline int materialScore(MaterialEntry e) { return int16_t(uint16_t(e)); }
inline int whiteScale(MaterialEntry e)    { return (e >> 16) & 15; }
inline int blackScale(MaterialEntry e)    { return (e >> 20) & 15; }
inline int materialPhase(MaterialEntry e) { return (e >> 24) & 0x1F; }
