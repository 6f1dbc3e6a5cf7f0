// eval/material.h: everything the evaluation knows about bare material, precomputed
#pragma once
#include <cstdint>

constexpr int32_t MaterialOverflow  = 0x40000000;
constexpr int     MaterialTableSize = 944784;

extern const int32_t MaterialIndexWeight[16];
extern uint32_t      MaterialTable[MaterialTableSize];

void initMaterialTable();
