// eval/material.cpp: the material table, one entry per configuration of piece counts
#include "eval/material.h"
#include <algorithm>
#include "board/types.h"

MaterialEntry MaterialTable[MaterialTableSize];

// Digit ranges, by piece code; codes without a digit have range 1.
static const int DigitRange[16] = { 1, 1, 9, 9, 3, 3, 2, 2, 2, 2, 3, 3, 3, 3, 1, 1 };

static const int BishopPairBonus[9] = { 20, 30, 40, 50, 60, 50, 40, 30, 20 };

// Piece counts of one side, derived from the digits.
struct Side {
    int pawns, knights, light, dark, rooks, queens;
    int bishops() const { return light + dark; }
    int minors() const  { return knights + light + dark; }
    int units() const   { return 10 * queens + 5 * rooks + 3 * minors(); }
};

static Side sideCounts(int index, int colour);
static int  loneSideScale(const Side& own, const Side& opp, int scale);
static int  noHeavyScale(const Side& own, const Side& opp, int scale, int& score, int sign);

static Side sideCounts(int index, int colour) {
    auto digit = [&](int code) {
        return index / MaterialIndexWeight[code + colour] % DigitRange[code + colour];
    };
    return Side{ digit(WhitePawn), digit(WhiteKnight), digit(WhiteLightBishop),
                 digit(WhiteDarkBishop), digit(WhiteRook), digit(WhiteQueen) };
}

// Without pawns, a side that is not ahead by more than a minor piece can hardly win.
// Two bishops against at most a knight are the exception: they can force mate.
static int loneSideScale(const Side& own, const Side& opp, int scale) {
    if (own.pawns == 0 && own.units() - opp.units() <= 3) {
        bool bishopPairWins = own.bishops() >= 2 && opp.bishops() == 0 && opp.knights <= 1
                              && opp.rooks == 0 && opp.queens == 0;
        if (!bishopPairWins) scale = std::min(scale, 1);
    }
    return scale;
}

// Rules for a side without rooks and queens. sign is +1 for White and -1 for Black, so
// that the bare-king pawn term is always added towards the side with more pawns.
static int noHeavyScale(const Side& own, const Side& opp, int scale, int& score, int sign) {
    if (own.rooks + own.queens != 0) return scale;
    if (own.minors() == 0 && opp.pawns > own.pawns) {
        // King and pawns against more pawns: the extra pawns run through.
        score += sign * 100 * (own.pawns - opp.pawns);
    } else if (own.minors() == 1 && own.bishops() == 1 && opp.minors() == 1 && opp.bishops() == 1
               && own.light != opp.light) {
        // Bishops of opposite colours draw often.
        scale = std::min(scale, 7);
    }
    if (own.pawns == 0) {
        if (own.minors() <= 1) {
            scale = 0;
        } else if (own.minors() == 2 && own.knights == 2) {
            // Two knights mate only when the defender has a pawn to free the stalemate.
            bool defenderHasPieces = opp.rooks || opp.queens || opp.minors();
            scale = (defenderHasPieces || opp.pawns == 0) ? 0 : std::min(scale, 4);
        }
    }
    return scale;
}

void initMaterialTable() {
    for (int index = 0; index < MaterialTableSize; index++) {
        Side w = sideCounts(index, White), b = sideCounts(index, Black);

        int phase = std::min(24, w.minors() + b.minors() + 2 * (w.rooks + b.rooks)
                                     + 4 * (w.queens + b.queens));

        // Pawns gain value as the pieces come off: 90 with every piece, 100 without.
        int score = 325 * (3 * (w.queens - b.queens) + w.minors() - b.minors())
                  + 500 * (w.rooks - b.rooks)
                  + 10 * (240 - phase) * (w.pawns - b.pawns) / 24;

        int wScale = w.pawns >= 2 ? 15 : w.pawns == 1 ? 9 : 7;
        int bScale = b.pawns >= 2 ? 15 : b.pawns == 1 ? 9 : 7;

        wScale = loneSideScale(w, b, wScale);
        bScale = loneSideScale(b, w, bScale);
        wScale = noHeavyScale(w, b, wScale, score, +1);
        bScale = noHeavyScale(b, w, bScale, score, -1);

        if (w.light && w.dark) score += BishopPairBonus[w.pawns];
        if (b.light && b.dark) score -= BishopPairBonus[b.pawns];

        MaterialTable[index] = MaterialEntry(phase) << 24 | MaterialEntry(bScale) << 20
                             | MaterialEntry(wScale) << 16 | (MaterialEntry(score) & 0xFFFF);
    }
}
