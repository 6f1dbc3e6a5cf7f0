// Transposition table and PV hash: sizes, store rules, replacement and the probe rules.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <cstring>
#include "search/searcher.h"
#include "search/hash.h"
#include "search/values.h"
#include "tests/support/address_space.h"

namespace {

using namespace support;

constexpr uint64_t ClusterIndex = 0x120;        // a multiple of four: a cluster start
constexpr uint64_t PositionKey  = (ClusterIndex << 32) | 0xABCDu;
constexpr uint32_t OtherLow     = 0x1234u;      // another position of the same cluster

class HashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { resizeHash(MinHashMb); }
    static void TearDownTestSuite() { resizeHash(DefaultHashMb); }
    void SetUp() override {
        clearHash();
        clearPvHash();
        hashDate = 10;
        pos->current           = &pos->states[1];
        pos->current->key      = PositionKey;
        pos->current->bestMove = 0;
    }
    HashEntry*   slot(int i) { return hashCluster(PositionKey) + i; }
    PvHashEntry* pv(int i) { return PvHash + ((PositionKey >> 32) & 0xfffff) + i; }
    void put(int i, uint32_t key, uint32_t date, Move move, int lower, int lowerDepth, int upper, int upperDepth) {
        *slot(i) = HashEntry{key, date, move, int16_t(lower), int16_t(upper), uint8_t(lowerDepth), uint8_t(upperDepth)};
    }
};

void expectSlot(const HashEntry& e, uint32_t key, uint32_t date, Move move, int lower, int lowerDepth, int upper,
                int upperDepth) {
    EXPECT_EQ(e.key, key);
    EXPECT_EQ(e.date, date);
    EXPECT_EQ(e.move, move);
    EXPECT_EQ(e.lower, lower);
    EXPECT_EQ(e.lowerDepth, lowerDepth);
    EXPECT_EQ(e.upper, upper);
    EXPECT_EQ(e.upperDepth, upperDepth);
}

TEST(HashSize, ClampsAndRoundsDownToPowerOfTwo) {
    // clang-format off
    struct Case { int mb; uint32_t entries; } cases[] = {
        {3, 262144}, {4, 262144}, {100, 4194304}, {1000, 33554432}, {2000, 67108864},
        {0, 262144}, {-7, 262144}, {INT_MIN, 262144}, {INT_MAX, 67108864}, {64, 4194304},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mb);
        // The big sizes may legitimately fail on a small machine; the table must still work.
        bool ok = resizeHash(c.mb);
        ASSERT_TRUE(TransTable != nullptr);
        if (!ok && c.entries > 4194304) continue;
        ASSERT_TRUE(ok);
        EXPECT_EQ(hashEntries, c.entries);
        EXPECT_EQ(hashMask, c.entries - 4);
        uintptr_t start = reinterpret_cast<uintptr_t>(TransTable);
        uintptr_t block = reinterpret_cast<uintptr_t>(hashBlock);
        EXPECT_EQ(start % 64, 0u);
        EXPECT_LE(start - block, 48u);
        EXPECT_EQ(TransTable[0].date | TransTable[c.entries - 1].date | TransTable[c.entries - 1].key, 0u);
    }
    EXPECT_EQ(hashMask, 4194300u);
    EXPECT_EQ(hashMask & 3, 0u);
}

TEST(HashSize, ResizeLosesContentsButKeepsPvHash) {
    pos->current = &pos->states[1];
    pos->current->key = PositionKey;
    resizeHash(8);
    storeLower(0x123, 50, 20);
    storePv(0x123, 40, 20);
    resizeHash(8);   // same size: still a fresh table
    EXPECT_EQ(hashCluster(PositionKey)->key, 0u);
    resizeHash(16);
    EXPECT_EQ(hashCluster(PositionKey)->key, 0u);
    ASSERT_NE(findPvEntry(), nullptr);
    EXPECT_EQ(findPvEntry()->value, 40);
    clearPvHash();
    EXPECT_EQ(findPvEntry(), nullptr);
    resizeHash(DefaultHashMb);
}

#ifndef VESK_ASAN
static void storeAndProbe() {
    pos->current = &pos->states[1];
    pos->current->key = PositionKey;
    storeLower(0x2C3, 77, 30);
    HashHint hint{0, -MateScore, 0};
    if (probeCut(100, 30, true, &hint) != ProbeNone || hint.move != 0x2C3 || hint.value != 77) exit(2);
}

// With the address space capped the old table goes before the new one is asked for: a size
// that fits alone is had even where it does not fit beside the old one (512 MB and 1 GB in a
// 32-bit address space), and a size that does not fit at all gives the largest that does.
TEST(HashSizeDeathTest, ResizeFreesTheOldTableFirst) {
    EXPECT_EXIT({
        resizeHash(32);
        limitAddressSpace(48u << 20);   // 64 MB fit once the 32 MB are gone, not beside them
        if (!resizeHash(64) || hashEntries != 64 * 65536) exit(1);
        storeAndProbe();
        if (resizeHash(1024) || hashEntries != 64 * 65536) exit(3);
        storeAndProbe();
        if (!resizeHash(32) || hashEntries != 32 * 65536) exit(4);
        exit(0);
    }, ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT({
        releaseHash();
        limitAddressSpace(40u << 20);
        if (resizeHash(1024)) exit(1);
        if (!TransTable || hashEntries < 262144 || hashEntries > 32 * 65536) exit(1);
        storeAndProbe();
        exit(0);
    }, ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(HashTest, FirstStoreFillsAnEmptySlot) {
    storeLower(0x145, 120, 24);
    expectSlot(*slot(0), 0xABCD, 10, 0x145, 120, 24, 0, 0);
    storeUpper(-30, 20);   // the same slot: lower (120 > -30 at depth 24 > 20) is left alone
    expectSlot(*slot(0), 0xABCD, 10, 0x145, 120, 24, -30, 20);
    storeLower(0, 130, 24);   // move 0 keeps the stored move; the raise of lower drags upper up
    expectSlot(*slot(0), 0xABCD, 10, 0x145, 130, 24, 130, 20);
    EXPECT_EQ(slot(1)->key, 0u);
}

TEST_F(HashTest, StoreLowerInPlaceRules) {
    struct Case {
        const char* what;
        int lower, lowerDepth, upper, upperDepth;   // slot before
        Move m; int v, d;                           // the store
        int expLower, expLowerDepth, expUpper, expUpperDepth; Move expMove; bool toVictim;
    } cases[] = {
        // clang-format off
        {"shallower bound deepened",        10, 20,  90, 20, 0x111,  40, 24,  40, 24,  90, 20, 0x111, false},
        {"equal bound deepened",            40, 20,  90, 20, 0x111,  40, 24,  40, 24,  90, 20, 0x111, false},
        {"same depth raised",               10, 24,  90, 30, 0x111,  40, 24,  40, 24,  90, 30, 0x111, false},
        {"same depth not lowered",          50, 24,  90, 30, 0x111,  40, 24,  50, 24,  90, 30, 0x999, false},
        {"deeper and higher: nothing",      50, 30,  90, 20, 0x111,  40, 24,  50, 30,  90, 20, 0x999, false},
        {"upper raised to the new bound",   10, 20,  30, 24, 0x111,  40, 24,  40, 24,  40, 24, 0x111, false},
        {"deeper upper not raised",         10, 20,  30, 26, 0x111,  40, 24,  40, 24,  30, 26, 0x111, false},
        {"deeper but lower: to victim",     10, 30,  90, 20, 0x111,  40, 24,  10, 30,  90, 20, 0x999, true},
        {"shallower but higher: victim",    50, 20,  90, 20, 0x111,  40, 24,  50, 20,  90, 20, 0x999, true},
        {"depth 0 higher bound survives",   50,  0,  90,  0, 0x111,  40, 24,  50,  0,  90,  0, 0x999, true},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearHash();
        put(0, 0xABCD, 3, 0x999, c.lower, c.lowerDepth, c.upper, c.upperDepth);
        storeLower(c.m, c.v, c.d);
        expectSlot(*slot(0), 0xABCD, 10, c.expMove, c.expLower, c.expLowerDepth, c.expUpper, c.expUpperDepth);
        if (c.toVictim) expectSlot(*slot(1), 0xABCD, 10, c.m, c.v, c.d, 0, 0);
        else            EXPECT_EQ(slot(1)->key, 0u);
    }
}

TEST_F(HashTest, StoreUpperInPlaceRules) {
    struct Case {
        const char* what;
        int lower, lowerDepth, upper, upperDepth;
        int v, d;
        int expLower, expLowerDepth, expUpper, expUpperDepth; bool toVictim;
    } cases[] = {
        // clang-format off
        {"shallower bound deepened",        -90, 20, 10, 20,   -5, 24,  -90, 20,  -5, 24, false},
        {"same depth lowered",              -90, 30, 10, 24,   -5, 24,  -90, 30,  -5, 24, false},
        {"same depth not raised",           -90, 30, -9, 24,   -5, 24,  -90, 30,  -9, 24, false},
        {"deeper and lower: nothing",       -90, 20, -9, 30,   -5, 24,  -90, 20,  -9, 30, false},
        {"lower dragged down",               20, 24, 90, 20,   -5, 24,   -5, 24,  -5, 24, false},
        {"depth 0 bound always replaced",   -90, 20, -50, 0,   -5, 24,  -90, 20,  -5, 24, false},
        {"deeper but higher: to victim",    -90, 20, 10, 30,   -5, 24,  -90, 20,  10, 30, true},
        {"shallower but lower: victim",     -90, 20, -9, 20,   -5, 24,  -90, 20,  -9, 20, true},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearHash();
        put(0, 0xABCD, 3, 0x999, c.lower, c.lowerDepth, c.upper, c.upperDepth);
        storeUpper(c.v, c.d);
        expectSlot(*slot(0), 0xABCD, 10, 0x999, c.expLower, c.expLowerDepth, c.expUpper, c.expUpperDepth);
        if (c.toVictim) expectSlot(*slot(1), 0xABCD, 10, 0, 0, 0, c.v, c.d);
        else            EXPECT_EQ(slot(1)->key, 0u);
    }
}

TEST_F(HashTest, VictimChosenByAgeThenDepthThenOrder) {
    // clang-format off
    struct Case { uint32_t dates[4]; int depths[4]; int victim; } cases[] = {
        {{9, 5, 9, 9}, {10, 40, 10, 10}, 1},   // oldest first, however deep
        {{9, 9, 9, 9}, {30, 22, 22, 40}, 1},   // same age: shallowest, earliest of equals
        {{7, 8, 7, 9}, {50, 1, 20, 1}, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        clearHash();
        for (int i = 0; i < 4; i++) put(i, OtherLow + i, c.dates[i], 0x700 + i, 0, c.depths[i], 0, c.depths[i] / 2);
        storeLower(0, 60, 20);   // a new position writes move 0 over the victim's move
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(i);
            if (i == c.victim) expectSlot(*slot(i), 0xABCD, 10, 0, 60, 20, 0, 0);
            else               EXPECT_EQ(slot(i)->key, OtherLow + i);
        }
    }
    // An upper bound into a victim that held another position clears the move and lower.
    clearHash();
    for (int i = 0; i < 4; i++) put(i, OtherLow + i, 9, 0x700 + i, 5, 30, 7, 30);
    storeUpper(-20, 18);
    expectSlot(*slot(0), 0xABCD, 10, 0, 0, 0, -20, 18);
}

TEST_F(HashTest, DuplicatesAreClearedByALaterUpdate) {
    put(0, 0xABCD, 3, 0x111, 10, 30, 200, 30);
    storeLower(0x222, 20, 20);   // deeper but lower bound in slot 0: new bound goes to slot 1
    expectSlot(*slot(0), 0xABCD, 10, 0x111, 10, 30, 200, 30);
    expectSlot(*slot(1), 0xABCD, 10, 0x222, 20, 20, 0, 0);
    hashDate = 11;
    storeLower(0x333, 25, 40);   // updates slot 0, then the duplicate's shallower bound goes
    expectSlot(*slot(0), 0xABCD, 11, 0x333, 25, 40, 200, 30);
    expectSlot(*slot(1), 0xABCD, 11, 0x222, 25, 0, 25, 0);
    storeUpper(-40, 45);         // slot 0 in place; the duplicate's upper (25 >= -40) goes too
    expectSlot(*slot(0), 0xABCD, 11, 0x333, -40, 40, -40, 45);
    expectSlot(*slot(1), 0xABCD, 11, 0x222, -40, 0, -40, 0);
}

TEST_F(HashTest, CutProbeRules) {
    put(0, OtherLow, 3, 0x500, 900, 60, -900, 60);   // another position: never matches
    put(1, 0xABCD, 3, 0x111, -50, 20, 80, 26);
    put(2, 0xABCD, 3, 0x222, 30, 24, 300, 18);
    // clang-format off
    struct Case { int beta, depth; bool refresh; int result; Move move; int value, hdepth; Move best; uint32_t date2; } cases[] = {
        {100, 26, true,  ProbeFailLow,  0,     -MateScore, 0,  0,     3},   // slot 1 ends it first
        {100, 28, true,  ProbeNone,     0x222, 30,         24, 0x222, 10},  // deepest lower bound's move
        {25,  24, false, ProbeFailHigh, 0x111, -50,        20, 0x222, 3},   // slot 2: lower 30 >= 25
        {-60, 20, true,  ProbeFailHigh, 0,     -MateScore, 0,  0x111, 3},   // slot 1: lower -50 >= -60
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beta * 1000 + c.depth);
        slot(1)->date = slot(2)->date = 3;
        pos->current->bestMove = 0;
        HashHint hint{0, -MateScore, 0};
        EXPECT_EQ(probeCut(c.beta, c.depth, c.refresh, &hint), c.result);
        EXPECT_EQ(hint.move, c.move);
        EXPECT_EQ(hint.value, c.value);
        EXPECT_EQ(hint.depth, c.hdepth);
        EXPECT_EQ(pos->current->bestMove, c.best);
        EXPECT_EQ(slot(1)->date, c.refresh ? 10u : 3u);
        EXPECT_EQ(slot(2)->date, c.date2);
        EXPECT_EQ(slot(0)->date, 3u);
    }
}

TEST_F(HashTest, MoveProbeTakesDeepestLowerBoundWithMove) {
    put(0, 0xABCD, 3, 0,     99, 40, 0, 0);    // deepest, but no move
    put(1, 0xABCD, 3, 0x111, 10, 22, 0, 0);
    put(2, 0xABCD, 3, 0x222, 20, 30, 0, 0);
    put(3, 0xABCD, 3, 0x333, 30, 30, 0, 0);    // tie: the first one wins
    HashHint hint{0, -MateScore, 0};
    EXPECT_TRUE(probeMove(false, &hint));
    EXPECT_EQ(hint.move, 0x222);
    EXPECT_EQ(hint.value, 20);
    EXPECT_EQ(hint.depth, 30);
    EXPECT_EQ(pos->current->bestMove, 0x222);
    EXPECT_EQ(slot(3)->date, 3u);
    EXPECT_TRUE(probeMove(true, &hint));
    for (int i = 0; i < 4; i++) EXPECT_EQ(slot(i)->date, 10u);

    // Depth 0 carries nothing for the searches, but the root takes it.
    clearHash();
    put(0, 0xABCD, 3, 0x444, 15, 0, 0, 0);
    hint = HashHint{0, -MateScore, 0};
    EXPECT_FALSE(probeMove(true, &hint));
    EXPECT_EQ(hint.move, 0);
    EXPECT_EQ(probeCut(-100, 1, true, &hint), ProbeNone);
    EXPECT_EQ(hint.move, 0);
    int value = 0;
    EXPECT_EQ(probeRoot(&value), 0x444);
    EXPECT_EQ(value, 15);
}

TEST_F(HashTest, RootProbePrefersADeepEnoughPvEntry) {
    int value = 0;
    EXPECT_EQ(probeRoot(&value), 0);
    EXPECT_EQ(value, -MateScore);
    storePv(0x555, 44, 18);            // no table move: any depth will do
    EXPECT_EQ(probeRoot(&value), 0x555);
    EXPECT_EQ(value, 44);
    put(0, 0xABCD, 3, 0x111, 12, 20, 0, 0);
    EXPECT_EQ(probeRoot(&value), 0x111);   // the table's bound is deeper
    EXPECT_EQ(value, 12);
    storePv(0x666, 50, 20);
    EXPECT_EQ(probeRoot(&value), 0x666);   // equal depth: the PV hash wins
    EXPECT_EQ(value, 50);
    EXPECT_EQ(pv(0)->date, 10u);

    // The PV walk refreshes the entry and copies it back as both bounds.
    hashDate = 12;
    clearHash();
    EXPECT_EQ(probePvLine(), 0x666);
    EXPECT_EQ(pv(0)->date, 12u);
    expectSlot(*slot(0), 0xABCD, 12, 0x666, 50, 20, 50, 20);
}

TEST_F(HashTest, StorePvRules) {
    PvHashEntry* w = pv(0);
    w[0] = {OtherLow, 9, 40, 0x100, 1};
    w[1] = {OtherLow + 1, 8, 50, 0x101, 2};
    w[2] = {OtherLow + 2, 8, 30, 0x102, 3};
    w[3] = {OtherLow + 3, 9, 10, 0x103, 4};
    storePv(0x777, 70, 26);                 // oldest, then shallowest: entry 2
    EXPECT_EQ(w[2].key, 0xABCDu);
    EXPECT_EQ(w[2].value, 70);
    EXPECT_EQ(w[2].date, 10u);
    hashDate = 11;
    storePv(0x888, 80, 24);                 // shallower than the entry: only the date changes
    EXPECT_EQ(w[2].value, 70);
    EXPECT_EQ(w[2].move, 0x777);
    EXPECT_EQ(w[2].date, 11u);
    storePv(0, 90, 26);                     // as deep: overwritten, move 0 included
    EXPECT_EQ(w[2].value, 90);
    EXPECT_EQ(w[2].move, 0);
    int value = 0;
    EXPECT_FALSE(probePvCut(28, &value));
    pos->current->bestMove = 0x123;
    EXPECT_TRUE(probePvCut(26, &value));
    EXPECT_EQ(value, 90);
    EXPECT_EQ(pos->current->bestMove, 0x123);    // no move in the entry: bestMove stays

    // Windows overlap: the next position's window starts one entry later.
    pos->current->key = ((ClusterIndex + 1) << 32) | (OtherLow + 3);
    ASSERT_NE(findPvEntry(), nullptr);
    EXPECT_EQ(findPvEntry(), &w[3]);
}

TEST_F(HashTest, EvaluationButtonsPlantPermanentBounds) {
    put(0, OtherLow, 9, 0x100, 5, 20, 5, 20);
    put(1, 0xABCD, 9, 0x111, 40, 30, 60, 30);   // the position, bounds above 0
    put(2, 0xABCD, 9, 0x222, -10, 20, 70, 18);  // a duplicate
    // "= Evaluation"
    fixLower(0);
    fixUpper(0);
    storePv(0, 0, FixedDepth);
    // Slot 1 had lower 40 > 0: it is not fixed, the duplicate (lower -10 <= 0) is fixed
    // at lower 0; the upper pass then fixes slot 1 and clears the duplicate's upper.
    expectSlot(*slot(1), 0xABCD, PermanentDate, 0x111, 0, 30, 0, FixedDepth);
    expectSlot(*slot(2), 0xABCD, 0, 0x222, 0, FixedDepth, 70, 0);
    for (int beta : {-30000, -1, 0, 1, 29999}) {
        for (int depth : {18, 40, 126}) {
            HashHint hint{0, -MateScore, 0};
            EXPECT_EQ(probeCut(beta, depth, true, &hint), beta <= 0 ? ProbeFailHigh : ProbeFailLow);
        }
    }
    // Slot 1 lowers beta to 0, slot 2 then raises alpha to 0: the PV search ends at 0;
    // a window already above 0 ends at its alpha.
    int alpha = -50, beta = 50, value = 1;
    EXPECT_TRUE(probeFixed(&alpha, &beta, &value));
    EXPECT_EQ(value, 0);
    alpha = 10, beta = 50;
    EXPECT_TRUE(probeFixed(&alpha, &beta, &value));
    EXPECT_EQ(value, 10);
    value = 1;
    EXPECT_TRUE(probePvCut(24, &value));
    EXPECT_EQ(value, 0);

    // Ordinary stores refresh the date but leave the permanent bound in place.
    slot(1)->date = PermanentDate;
    storeUpper(-500, 60);
    EXPECT_EQ(slot(1)->date, 10u);
    EXPECT_EQ(slot(1)->upperDepth, FixedDepth);
}

TEST_F(HashTest, FixBoundsIntoVictimsAndDuplicates) {
    // "+- Evaluation" for White into a fresh cluster.
    fixLower(30001);
    expectSlot(*slot(0), 0xABCD, PermanentDate, 0, 30001, FixedDepth, 0, 0);
    int alpha = 10, beta = 32000, value = 0;
    EXPECT_FALSE(probeFixed(&alpha, &beta, &value));
    EXPECT_EQ(alpha, 30001);
    alpha = 10, beta = 30001;
    EXPECT_TRUE(probeFixed(&alpha, &beta, &value));
    EXPECT_EQ(value, 30001);

    // A higher lower bound of the position is kept; the oldest slot takes the fixed one.
    clearHash();
    put(0, 0xABCD, 9, 0x111, 100, 30, 200, 30);
    put(1, OtherLow, 4, 0x700, 1, 1, 1, 1);
    put(2, OtherLow + 2, 9, 0x702, 1, 1, 1, 1);
    put(3, OtherLow + 3, 9, 0x703, 1, 1, 1, 1);
    fixLower(50);
    expectSlot(*slot(0), 0xABCD, 11, 0x111, 100, 30, 200, 30);
    expectSlot(*slot(1), 0xABCD, PermanentDate, 0, 50, FixedDepth, 0, 0);

    // Fixed in place: a later duplicate loses its bound and becomes the first victim.
    clearHash();
    put(0, 0xABCD, 9, 0x111, -100, 30, -80, 30);
    put(3, 0xABCD, 9, 0x222, -90, 20, -70, 20);
    fixUpper(-100);
    expectSlot(*slot(0), 0xABCD, PermanentDate, 0x111, -100, 30, -100, FixedDepth);
    expectSlot(*slot(3), 0xABCD, 0, 0x222, -100, 20, -70, 0);

    clearHash();
    put(0, 0xABCD, 9, 0x111, -5, 30, 10, 30);
    put(2, 0xABCD, 9, 0x222, 20, 20, 30, 20);
    fixLower(20);
    expectSlot(*slot(0), 0xABCD, PermanentDate, 0x111, 20, FixedDepth, 20, 30);
    expectSlot(*slot(2), 0xABCD, 0, 0x222, 20, 0, 30, 20);
}

}  // namespace
