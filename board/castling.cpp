// board/castling.cpp: the castling rules of the game, one record per right, built at set-up
#include "board/castling.h"
#include <cassert>
#include <cstring>

// The standard rules until the first set-up replaces them.
// clang-format off
CastleRule CastleRules[4] = {
    { 0x60ULL,       0x60ULL,       E1, G1, H1, F1 },   // White short: f1 g1
    { 0x60ULL << 56, 0x60ULL << 56, E8, G8, H8, F8 },   // Black short
    { 0x0EULL,       0x0CULL,       E1, C1, A1, D1 },   // White long: b1 c1 d1 empty, c1 d1 safe
    { 0x0EULL << 56, 0x0CULL << 56, E8, C8, A8, D8 },   // Black long
};

// Rank 1 at the top.
uint8_t CastleMask[64] = {
    0xFB, 0xFF, 0xFF, 0xFF, 0xFA, 0xFF, 0xFF, 0xFE,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xF7, 0xFF, 0xFF, 0xFF, 0xF5, 0xFF, 0xFF, 0xFD,
};
// clang-format on

bool chess960        = false;
bool chess960Setting = false;

// The squares from a to b on one rank, both included.
static Bitboard rankSpan(int a, int b) {
    assert(rankOf(a) == rankOf(b));
    if (a > b) { int t = a; a = b; b = t; }
    Bitboard span = 0;
    for (int s = a; s <= b; s++) span |= squareBit(s);
    return span;
}

static CastleRule makeRule(int index, int kingFrom, int rookFrom) {
    const int  colour = index & 1, base = colour == White ? A1 : A8;
    const bool kingSide = index == shortCastleIndex(colour);
    CastleRule rule;
    rule.kingFrom = uint8_t(kingFrom);
    rule.rookFrom = uint8_t(rookFrom);
    rule.kingTo   = uint8_t(base + (kingSide ? 6 : 2));
    rule.rookTo   = uint8_t(base + (kingSide ? 5 : 3));
    // The two pieces may stand on each other's targets, or already on their own: only the
    // squares that hold neither of them must be empty.
    const Bitboard own = squareBit(kingFrom) | squareBit(rookFrom);
    rule.mustBeEmpty   = (rankSpan(kingFrom, rule.kingTo) | rankSpan(rookFrom, rule.rookTo)) & ~own;
    rule.kingPath      = rankSpan(kingFrom, rule.kingTo) & ~squareBit(kingFrom);
    return rule;
}

void setCastleRules(const int rookFrom[4], const int kingFrom[2]) {
    static const int StandardRook[4] = { H1, H8, A1, A8 };
    memset(CastleMask, 0xFF, sizeof CastleMask);
    for (int index = 0; index < 4; index++) {
        const int colour = index & 1;
        if (rookFrom[index] < 0) {
            CastleRules[index] = makeRule(index, colour == White ? E1 : E8, StandardRook[index]);
            continue;
        }
        assert(rankOf(rookFrom[index]) == rankOf(kingFrom[colour]));
        CastleRules[index] = makeRule(index, kingFrom[colour], rookFrom[index]);
        const int both = castleRightOf(shortCastleIndex(colour)) | castleRightOf(longCastleIndex(colour));
        CastleMask[kingFrom[colour]] &= uint8_t(~both);
        CastleMask[rookFrom[index]]  &= uint8_t(~castleRightOf(index));
    }
}

void setStandardCastleRules() {
    const int rooks[4] = { H1, H8, A1, A8 }, kings[2] = { E1, E8 };
    setCastleRules(rooks, kings);
}
