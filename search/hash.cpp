// placeholder until the hash tables land
#include "search/hash.h"
#include "search/search.h"

HashEntry*  TransTable;
void*       hashBlock;
uint32_t    hashEntries;
uint32_t    hashMask;
PvHashEntry PvHash[PvHashSize];
uint32_t    hashDate;

bool resizeHash(int) { return false; }
void releaseHash() {}
void clearHash() {}
void clearPvHash() {}
void storeLower(Move, int, int) {}
void storeUpper(int, int) {}
void fixLower(int) {}
void fixUpper(int) {}
void storePv(Move, int, int) {}

int  probeCut(int, int, bool, HashHint*) { return ProbeNone; }
bool probeMove(bool, HashHint*) { return false; }
bool probeFixed(int*, int*, int*) { return false; }
bool probePvCut(int, int*) { return false; }
Move probeRoot(int* value) { *value = -MateScore; return 0; }
Move probePvLine() { return 0; }
const PvHashEntry* findPvEntry() { return nullptr; }
