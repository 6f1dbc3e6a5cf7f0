// search/hash.h: the transposition table, the PV hash and their generation counter
#pragma once
#include <cstdint>
#include "board/types.h"

struct HashEntry {
    uint32_t key;
    uint32_t date;
    uint16_t move;
    int16_t  lower;
    int16_t  upper;
    uint8_t  lowerDepth;
    uint8_t  upperDepth;
};

struct PvHashEntry {
    uint32_t key;
    uint32_t date;
    uint16_t depth;
    uint16_t move;
    int32_t  value;
};

constexpr int PvHashSize = 1048576 + 3;

extern HashEntry*  TransTable;
extern uint32_t    hashEntries;
extern uint32_t    hashMask;
extern PvHashEntry PvHash[PvHashSize];
extern uint32_t    hashDate;

bool resizeHash(int megabytes);   // false when the block cannot be had; the old table stays
void clearHash();
void clearPvHash();
void storeLower(Move move, int value, int depth);
void storeUpper(int value, int depth);
void fixLower(int value);
void fixUpper(int value);
void storePv(Move move, int value, int depth);
