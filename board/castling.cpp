// board/castling.cpp: the castling rules of the game, one record per right, built at set-up
#include "board/castling.h"
#include <cassert>
#include <cstring>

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

void buildCastleRules(CastleRule rules[4], uint8_t mask[64], const int rookFrom[4], const int kingFrom[2]) {
    static const int StandardRook[4] = { H1, H8, A1, A8 };
    memset(mask, 0xFF, 64);
    for (int index = 0; index < 4; index++) {
        const int colour = index & 1;
        if (rookFrom[index] < 0) {
            rules[index] = makeRule(index, colour == White ? E1 : E8, StandardRook[index]);
            continue;
        }
        assert(rankOf(rookFrom[index]) == rankOf(kingFrom[colour]));
        rules[index] = makeRule(index, kingFrom[colour], rookFrom[index]);
        const int both = castleRightOf(shortCastleIndex(colour)) | castleRightOf(longCastleIndex(colour));
        mask[kingFrom[colour]] &= uint8_t(~both);
        mask[rookFrom[index]]  &= uint8_t(~castleRightOf(index));
    }
}

void buildStandardCastleRules(CastleRule rules[4], uint8_t mask[64]) {
    const int rooks[4] = { H1, H8, A1, A8 }, kings[2] = { E1, E8 };
    buildCastleRules(rules, mask, rooks, kings);
}
