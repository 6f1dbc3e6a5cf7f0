// placeholder until the hash tables land
#include "search/hash.h"

HashEntry*  TransTable;
uint32_t    hashEntries;
uint32_t    hashMask;
PvHashEntry PvHash[PvHashSize];
uint32_t    hashDate;

bool resizeHash(int) { return false; }
void clearHash() {}
void clearPvHash() {}
void storeLower(Move, int, int) {}
void storeUpper(int, int) {}
void fixLower(int) {}
void fixUpper(int) {}
void storePv(Move, int, int) {}
