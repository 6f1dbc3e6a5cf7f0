// search/hash.h: the transposition table, the PV hash and their generation counter
#pragma once
#include <cstdint>
#include "base/build.h"
#include "board/incremental.h"   // HashEntry, TransTable, hashMask and hashCluster
#include "board/types.h"

// One PV-hash entry: the exact score of a principal-variation node.
struct PvHashEntry {
    uint32_t key;
    uint32_t date;
    uint16_t depth;
    uint16_t move;
    int32_t  value;
};

constexpr int      PvHashSize     = 1048576 + 3;   // the last window of four stays inside
constexpr int      MinHashMb      = 4;
// The 64-bit plus build may take 64 GB, every slot the key's high half can address; the
// others keep the 1 GB their option has always offered, which a WebAssembly memory of at most
// 4 GB always has room for.
constexpr int      MaxHashMb      = PlusBuild && UINTPTR_MAX > 0xFFFFFFFFu ? 65536 : 1024;
constexpr int      DefaultHashMb  = 64;
constexpr uint32_t PermanentDate  = 1u << 28;      // date of a freshly planted permanent bound

extern void*       hashBlock;       // the allocated block that holds TransTable
extern uint64_t    hashEntries;
extern PvHashEntry PvHash[PvHashSize];
extern uint32_t    hashDate;

// Table operations.
bool resizeHash(int megabytes);   // true when the table now has the (clamped) size asked for;
                                  // false when it could not be had: the table then has the largest
                                  // size that could (hashEntries), the old one freed first
void releaseHash();               // free the block at quit; no probe or store may follow
void clearHash();                 // zero every transposition-table slot
void clearPvHash();               // zero every PV-hash entry

// Stores, all for the current position (current->key).
void storeLower(Move move, int value, int depth);   // lower bound; move 0 keeps a stored move
void storeUpper(int value, int depth);              // upper bound
void fixLower(int value);                           // permanent lower bound (depth FixedDepth)
void fixUpper(int value);                           // permanent upper bound
void storePv(Move move, int value, int depth);      // exact PV score into the PV hash

// What a probe hands the move loop: the hash move with its slot's lower bound and lowerDepth.
// The caller fills it with its own hint (move, -MateScore, 0); a probe overwrites all three
// only when a slot supplies a move.
struct HashHint {
    Move move;
    int  value;
    int  depth;
};

enum : int { ProbeNone, ProbeFailLow, ProbeFailHigh };

// Probes, all for the current position. Each search calls the rule it is written against.
int  probeCut(int beta, int depth, bool refresh, HashHint* hint);  // ProbeFailLow / ProbeFailHigh
                                  // ends the node; otherwise the deepest lower bound's move (if any)
                                  // becomes the hint and current->bestMove. refresh: zero-window and
                                  // evasion searches yes, quiescence no
bool probeMove(bool refresh, HashHint* hint);   // move of the deepest lower bound (depth >= 1) into
                                  // hint and current->bestMove; refresh: PV search yes, PV quiescence no
bool probeFixed(int* alpha, int* beta, int* value);   // permanent bounds narrow the window; true
                                  // ends the node with *value
bool probePvCut(int depth, int* value);   // PV hash at least as deep as depth: true ends the node
                                  // with *value (its move, if any, into current->bestMove); refreshes
Move probeRoot(int* value);       // root list: table move of the deepest lower bound, overridden by
                                  // the PV hash; *value its score (-MateScore without a move)
Move probePvLine();               // the same choice for the printed PV, refreshing the PV-hash entry
                                  // and copying it back into the transposition table
const PvHashEntry* findPvEntry(); // first PV-hash entry of the current position, nullptr if none
int  hashFull();                  // per mille of the table's first 1000 slots written by this
                                  // search (hashDate), the sample GUIs expect for "hashfull"
