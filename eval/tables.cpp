// eval/tables.cpp: the piece-square and knight-outpost tables, built from file and rank profiles
#include "eval/tables.h"
#include <algorithm>
#include "board/types.h"

PackedScore KnightOutpost[2][64];

// Profiles by file (a..h) or rank (1..8). Every white table below is symmetric between
// the queen's and the king's side, which keeps the start position at zero.
static const int CentreWeight[8]     = { -3, -1, 0, 1, 1, 0, -1, -3 };
static const int RookFileWeight[8]   = { -2, -1, 0, 1, 1, 0, -1, -2 };
static const int KnightRankWeight[8] = { -2, -1, 0, 1, 2, 3, 2, 1 };
static const int KingFileWeight[8]   = {  2,  3, 1, 0, 0, 1, 3, 2 };

// Both long diagonals, a1-h8 and h1-a8.
static const Bitboard LongDiagonals = 0x8142241818244281ULL;

static void fillWhiteEntries();
static void fillOutposts();

static void fillWhiteEntries() {
    for (int s = 0; s < 64; s++) {
        int f = fileOf(s), r = rankOf(s);
        int centre = CentreWeight[f] + CentreWeight[r];
        PieceSquare[WhitePawn][s]        = S(5 * CentreWeight[f], -2 * CentreWeight[f]);
        PieceSquare[WhiteKnight][s]      = S(9 * (KnightRankWeight[r] + centre), 2 * centre);
        PieceSquare[WhiteLightBishop][s] = S(4 * centre, 2 * centre);
        PieceSquare[WhiteDarkBishop][s]  = S(4 * centre, 2 * centre);
        PieceSquare[WhiteRook][s]        = S(3 * RookFileWeight[f], 0);
        PieceSquare[WhiteQueen][s]       = S(3 * centre, 3 * centre);
        PieceSquare[WhiteKing][s]        = S(15 * KingFileWeight[f], 12 * centre);
    }

    // A knight in a far corner is nearly trapped.
    PieceSquare[WhiteKnight][A8] += S(-100, 0);
    PieceSquare[WhiteKnight][H8] += S(-100, 0);

    // Central pawns, more so once advanced.
    PieceSquare[WhitePawn][D4] += S(3, 0);
    PieceSquare[WhitePawn][E4] += S(3, 0);
    PieceSquare[WhitePawn][D5] += S(5, 0);
    PieceSquare[WhitePawn][E5] += S(5, 0);

    // A bishop on a long diagonal sees across the whole board.
    for (Bitboard b = LongDiagonals; b; ) {
        int s = popLsb(b);
        PieceSquare[WhiteLightBishop][s] += S(8, 8);
        PieceSquare[WhiteDarkBishop][s]  += S(8, 8);
    }
}

// The outpost bonus grows with the knight's square value but never drops below (5, 1),
// so even a poor square is worth something when a pawn holds it.
static void fillOutposts() {
    for (int s = 0; s < 64; s++) {
        PackedScore w = PieceSquare[WhiteKnight][s], b = PieceSquare[BlackKnight][s];
        KnightOutpost[White][s] = S(std::max(mgOf(w), 20) / 4, std::max(egOf(w), 4) / 4);
        KnightOutpost[Black][s] = S(std::max(-mgOf(b), 20) / 4, std::max(-egOf(b), 4) / 4);
    }
}

void initEvalTables() {
    for (int s = 0; s < 64; s++) PieceSquare[Empty][s] = PieceSquare[1][s] = 0;
    fillWhiteEntries();
    for (int c = WhitePawn; c <= WhiteKing; c += 2)
        for (int s = 0; s < 64; s++)
            PieceSquare[c + 1][s] = -PieceSquare[c][63 - s];
    fillOutposts();
}
