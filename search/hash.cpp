// search/hash.cpp: the transposition table, the PV hash and their probe rules
#include "search/hash.h"
#include <cassert>
#include <cstring>
#include "base/build.h"
#include "base/memory.h"
#include "search/searcher.h"
#include "search/values.h"

void*       hashBlock;
uint64_t    hashEntries;
PvHashEntry PvHash[PvHashSize];
uint32_t    hashDate;

// The last resort when the allocator cannot give even the smallest table: the engine must
// never run without a table. It stays untouched (and unmapped) otherwise.
constexpr uint32_t MinHashEntries = uint32_t(MinHashMb) * 65536;
alignas(64) static HashEntry ReserveTable[MinHashEntries];

static bool         installTable(uint64_t entries);
static uint32_t     lowKey();
static HashEntry*   ownCluster();
static PvHashEntry* ownWindow();
static uint64_t     replaceScore(uint32_t date, int depth);
static int          deeperBound(const HashEntry* slot);
static void         considerVictim(HashEntry* slot, int keep, HashEntry** victim, uint64_t* lowest);
static const HashEntry* deepestMoveSlot();

static uint32_t lowKey()          { return uint32_t(pos->current->key); }
static HashEntry* ownCluster()    { return hashCluster(pos->current->key); }
static PvHashEntry* ownWindow()   { return PvHash + ((pos->current->key >> 32) & 0xfffff); }

// Victims go by age first, then by depth: one 64-bit comparison.
static uint64_t replaceScore(uint32_t date, int depth) { return (uint64_t(date) << 32) | uint32_t(depth); }

VESK_TABLE_RACES static int deeperBound(const HashEntry* slot) {
    return slot->lowerDepth > slot->upperDepth ? slot->lowerDepth : slot->upperDepth;
}

// Among equal scores the earliest slot stays the victim.
VESK_TABLE_RACES static void considerVictim(HashEntry* slot, int keep, HashEntry** victim, uint64_t* lowest) {
    uint64_t score = replaceScore(slot->date, keep);
    if (score < *lowest) { *lowest = score; *victim = slot; }
}

// Allocate and switch to a zeroed table of the given size. The block comes aligned (in
// large pages where the system has them), so the table starts at its start.
static bool installTable(uint64_t entries) {
    void* block = allocateTableBlock(size_t(entries) * sizeof(HashEntry));
    if (!block) return false;
    hashBlock   = block;
    TransTable  = static_cast<HashEntry*>(block);
    hashEntries = entries;
    hashMask    = uint32_t(entries - ClusterSize);
    return true;
}

// The old block goes before the new one is asked for: a 32-bit address space that holds a
// 512 MB table may have no room for a 1 GB one beside it. What cannot be had is halved until
// it can, down to the reserve table, so the engine always has a table.
bool resizeHash(int megabytes) {
    int mb = megabytes < MinHashMb ? MinHashMb : megabytes > MaxHashMb ? MaxHashMb : megabytes;
    while (mb & (mb - 1)) mb &= mb - 1;   // largest power of two not above
    uint64_t entries = uint64_t(mb) * 65536;

    // Same size: the old contents go, as they would with a new block, without the risk of
    // failing to get the block back.
    if (TransTable && entries == hashEntries) {
        clearHash();
        return true;
    }
    releaseHash();
    if (installTable(entries)) return true;
    for (uint64_t smaller = entries / 2; smaller >= MinHashEntries; smaller /= 2)
        if (installTable(smaller)) return false;
    memset(ReserveTable, 0, sizeof ReserveTable);
    hashBlock   = ReserveTable;
    TransTable  = ReserveTable;
    hashEntries = MinHashEntries;
    hashMask    = MinHashEntries - ClusterSize;
    return false;
}

void releaseHash() {
    if (hashBlock != ReserveTable) releaseTableBlock(hashBlock, size_t(hashEntries) * sizeof(HashEntry));
    hashBlock   = nullptr;
    TransTable  = nullptr;
    hashEntries = 0;
    hashMask    = 0;
}

void clearHash() {
    if (TransTable) memset(TransTable, 0, size_t(hashEntries) * sizeof(HashEntry));
}

void clearPvHash() { memset(PvHash, 0, sizeof PvHash); }

VESK_TABLE_RACES int hashFull() {
    constexpr int Sample = 1000;
    int used = 0;
    for (int i = 0; i < Sample && uint64_t(i) < hashEntries; i++) used += TransTable[i].date == hashDate;
    return used;
}

// One store routine for both bounds, ordinary or permanent. Lower picks the bound that is
// stored (the other one is only pulled along, so that the pair stays consistent); Fixed plants
// it for good (the evaluation buttons): at depth FixedDepth, with a date far in the future so
// that no ordinary store picks it as a victim, whatever bound the slot held before.
//
// A slot of this position holding a deeper, stronger bound is kept and the new bound goes to a
// victim; a slot updated in place clears the now redundant bounds of later duplicates, so each
// cluster converges on one entry per position (a permanent store makes those duplicates the
// first victims instead). An ordinary upper bound of depth 0 never blocks a deeper one, while a
// lower bound of depth 0 may.
// A slot's two bounds as a store of one side sees them: its own and the other one.
template <bool Lower>
struct BoundSides {
    int16_t& own;
    uint8_t& ownDepth;
    int16_t& other;
    uint8_t& otherDepth;
    explicit BoundSides(HashEntry* slot)
        : own(Lower ? slot->lower : slot->upper), ownDepth(Lower ? slot->lowerDepth : slot->upperDepth),
          other(Lower ? slot->upper : slot->lower), otherDepth(Lower ? slot->upperDepth : slot->lowerDepth) {}
};

// A slot of this position: refreshed, and its other bound pulled along where the new one
// passes it.
template <bool Lower, bool Fixed>
VESK_TABLE_RACES static inline __attribute__((always_inline)) void touchSlot(HashEntry* slot, BoundSides<Lower>& side,
                                                                              int value, int depth, uint32_t date) {
    slot->date = date;
    bool passes = Lower ? side.other < value : side.other > value;
    if ((Fixed || side.otherDepth <= depth) && passes) side.other = int16_t(value);
}

template <bool Lower, bool Fixed>
VESK_TABLE_RACES static inline __attribute__((always_inline)) void storeBound(Move move, int value, int depth) {
    assert(depth >= 0 && depth <= 255 && value >= INT16_MIN && value <= INT16_MAX);
    // weaker(a, b): the bound a says less than b on the stored side.
    auto weaker = [](int a, int b) { return Lower ? a < b : a > b; };
    const uint32_t keyDate = Fixed ? hashDate + 1 : hashDate;
    HashEntry*     cluster = ownCluster();
    uint32_t       key     = lowKey();
    HashEntry*     victim  = cluster;
    uint64_t       lowest  = UINT64_MAX;
    int            i       = 0;
    for (; i < ClusterSize; i++) {
        HashEntry* slot = cluster + i;
        int        keep;
        if (slot->key != key) {
            keep = deeperBound(slot);
        } else {
            BoundSides<Lower> side(slot);
            touchSlot<Lower, Fixed>(slot, side, value, depth, keyDate);
            if (Fixed || side.ownDepth < depth) {
                if (!weaker(value, side.own) || (!Lower && !Fixed && side.ownDepth == 0)) {
                    side.ownDepth = uint8_t(depth);
                    side.own      = int16_t(value);
                    if (Lower && move) slot->move = move;
                    if (Fixed) slot->date = PermanentDate;
                    break;
                }
                keep = side.ownDepth;
            } else if (side.ownDepth == depth) {
                if (weaker(side.own, value)) {
                    side.own = int16_t(value);
                    if (Lower && move) slot->move = move;
                }
                break;
            } else {
                if (!weaker(side.own, value)) return;
                keep = side.ownDepth;
            }
        }
        considerVictim(slot, keep, &victim, &lowest);
    }

    if (i == ClusterSize) {
        victim->date                                     = Fixed ? PermanentDate : hashDate;
        (Lower ? victim->lower : victim->upper)           = int16_t(value);
        (Lower ? victim->lowerDepth : victim->upperDepth) = uint8_t(depth);
        if (victim->key != key) {
            victim->key                                       = key;
            (Lower ? victim->upper : victim->lower)           = 0;
            (Lower ? victim->upperDepth : victim->lowerDepth) = 0;
            victim->move                                      = Lower ? move : 0;
        } else if (Lower && move) {
            victim->move = move;
        }
        return;
    }
    for (i++; i < ClusterSize; i++) {
        HashEntry* dup = cluster + i;
        if (dup->key != key) continue;
        BoundSides<Lower> side(dup);
        touchSlot<Lower, Fixed>(dup, side, value, depth, keyDate);
        if ((Fixed || side.ownDepth <= depth) && !weaker(value, side.own)) {
            side.ownDepth = 0;
            if (Fixed) dup->date = 0;
            else side.own = int16_t(value);
        }
    }
}

VESK_TABLE_RACES void storeLower(Move move, int value, int depth) { storeBound<true, false>(move, value, depth); }
VESK_TABLE_RACES void storeUpper(int value, int depth)            { storeBound<false, false>(0, value, depth); }
VESK_TABLE_RACES void fixLower(int value)                         { storeBound<true, true>(0, value, FixedDepth); }
VESK_TABLE_RACES void fixUpper(int value)                         { storeBound<false, true>(0, value, FixedDepth); }

VESK_TABLE_RACES void storePv(Move move, int value, int depth) {
    PvHashEntry* window = ownWindow();
    uint32_t     key    = lowKey();
    PvHashEntry* victim = window;
    uint64_t     lowest = UINT64_MAX;
    for (int i = 0; i < ClusterSize; i++) {
        PvHashEntry* entry = window + i;
        if (entry->key == key) {
            entry->date = hashDate;
            if (entry->depth <= depth) {
                entry->value = value;
                entry->depth = uint16_t(depth);
                entry->move  = move;
            }
            return;
        }
        uint64_t score = replaceScore(entry->date, entry->depth);
        if (score < lowest) { lowest = score; victim = entry; }
    }
    victim->key   = key;
    victim->value = value;
    victim->depth = uint16_t(depth);
    victim->move  = move;
    victim->date  = hashDate;
}

VESK_TABLE_RACES int probeCut(int beta, int depth, bool refresh, HashHint* hint) {
    HashEntry* cluster = ownCluster();
    uint32_t   key     = lowKey();
    int        best    = 0;
    for (int i = 0; i < ClusterSize; i++) {
        HashEntry* slot = cluster + i;
        if (slot->key != key) continue;
        if (refresh) slot->date = hashDate;
        if (slot->upperDepth >= depth && slot->upper < beta) return ProbeFailLow;
        if (slot->lowerDepth >= depth && slot->lower >= beta) {
            if (slot->move) pos->current->bestMove = slot->move;
            return ProbeFailHigh;
        }
        if (slot->move && slot->lowerDepth > best) {
            best        = slot->lowerDepth;
            hint->move  = slot->move;
            hint->value = slot->lower;
            hint->depth = slot->lowerDepth;
            pos->current->bestMove = slot->move;
        }
    }
    return ProbeNone;
}

VESK_TABLE_RACES bool probeMove(bool refresh, HashHint* hint) {
    HashEntry* cluster = ownCluster();
    uint32_t   key     = lowKey();
    HashEntry* found   = nullptr;
    for (int i = 0; i < ClusterSize; i++) {
        HashEntry* slot = cluster + i;
        if (slot->key != key) continue;
        if (refresh) slot->date = hashDate;
        if (slot->move && slot->lowerDepth >= 1 && (!found || slot->lowerDepth > found->lowerDepth))
            found = slot;
    }
    if (!found) return false;
    hint->move  = found->move;
    hint->value = found->lower;
    hint->depth = found->lowerDepth;
    pos->current->bestMove = found->move;
    return true;
}

VESK_TABLE_RACES bool probeFixed(int* alpha, int* beta, int* value) {
    HashEntry* cluster = ownCluster();
    uint32_t   key     = lowKey();
    for (int i = 0; i < ClusterSize; i++) {
        const HashEntry* slot = cluster + i;
        if (slot->key != key) continue;
        if (slot->lowerDepth == FixedDepth) {
            if (slot->lower > *alpha) *alpha = slot->lower;
            if (*alpha >= *beta) { *value = *beta; return true; }
        } else if (slot->upperDepth == FixedDepth) {
            if (slot->upper < *beta) *beta = slot->upper;
            if (*alpha >= *beta) { *value = *alpha; return true; }
        }
    }
    return false;
}

// Stops at the entry that answers: the node ends there.
VESK_TABLE_RACES bool probePvCut(int depth, int* value) {
    PvHashEntry* window = ownWindow();
    uint32_t     key    = lowKey();
    for (int i = 0; i < ClusterSize; i++) {
        PvHashEntry* entry = window + i;
        if (entry->key != key) continue;
        entry->date = hashDate;
        if (entry->depth >= depth) {
            if (entry->move) pos->current->bestMove = entry->move;
            *value = entry->value;
            return true;
        }
    }
    return false;
}

VESK_TABLE_RACES const PvHashEntry* findPvEntry() {
    PvHashEntry* window = ownWindow();
    uint32_t     key    = lowKey();
    for (int i = 0; i < ClusterSize; i++)
        if (window[i].key == key) return window + i;
    return nullptr;
}

// The table move for the root and the printed PV: the deepest lower bound of any depth,
// depth 0 included, since even a shallow move is better than none to start a line with.
VESK_TABLE_RACES static const HashEntry* deepestMoveSlot() {
    const HashEntry* cluster = ownCluster();
    uint32_t         key     = lowKey();
    const HashEntry* found   = nullptr;
    for (int i = 0; i < ClusterSize; i++) {
        const HashEntry* slot = cluster + i;
        if (slot->key == key && slot->move && (!found || slot->lowerDepth > found->lowerDepth))
            found = slot;
    }
    return found;
}

VESK_TABLE_RACES Move probeRoot(int* value) {
    const HashEntry*   slot  = deepestMoveSlot();
    Move               move  = slot ? slot->move : 0;
    *value                   = slot ? slot->lower : -MateScore;
    const PvHashEntry* entry = findPvEntry();
    if (entry && entry->move && (!slot || entry->depth >= slot->lowerDepth)) {
        move   = entry->move;
        *value = entry->value;
    }
    return move;
}

// The PV walk refreshes what it prints and writes the PV-hash result back as both bounds,
// so that the transposition table holds the whole printed line for the next iteration.
VESK_TABLE_RACES Move probePvLine() {
    const HashEntry* slot      = deepestMoveSlot();
    Move             move      = slot ? slot->move : 0;
    int              slotDepth = slot ? slot->lowerDepth : 0;
    PvHashEntry*     entry     = const_cast<PvHashEntry*>(findPvEntry());
    if (entry) {
        entry->date = hashDate;
        storeUpper(entry->value, entry->depth);
        storeLower(entry->move, entry->value, entry->depth);
        if (entry->move && (!slot || entry->depth >= slotDepth)) move = entry->move;
    }
    return move;
}
