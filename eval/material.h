// eval/material.h: everything the evaluation knows about bare material, precomputed
#pragma once
#include <cstdint>
#include "board/incremental.h"

// One entry per material index below MaterialTableSize (see board/incremental.h).
constexpr int     MaterialTableSize = 944784;
constexpr int32_t StartMaterialIndex = 944779;

// MaterialEntry: score bits 0-15 (signed, White's view), whiteScale 16-19, blackScale
// 20-23, phase 24-31 (0 with only kings and pawns, 24 with every piece).
typedef uint32_t MaterialEntry;

extern MaterialEntry MaterialTable[MaterialTableSize];

void initMaterialTable();   // fills every entry; call once before the first evaluation

inline int materialScore(MaterialEntry e) { return int16_t(uint16_t(e)); }
inline int whiteScale(MaterialEntry e)    { return (e >> 16) & 15; }
inline int blackScale(MaterialEntry e)    { return (e >> 20) & 15; }
inline int materialPhase(MaterialEntry e) { return (e >> 24) & 0x1F; }
