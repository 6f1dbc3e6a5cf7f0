// board/castling.h: the castling rules of the game, one record per right, built at set-up
//
// Standard chess and Chess960 castle by the same rule: king and rook go to the files they reach
// in standard chess (g and f on the short side, c and d on the long side), every square either
// crosses or lands on is empty apart from the two pieces themselves, and no square the king
// crosses or lands on is attacked. Only the starting squares differ, so set-up fills one record
// per right into the position (Position::castleRules and castleMask) and the generators, the
// validity test and make/unmake read it there. Written only by set-up, and copied with the root
// to every searcher.
#pragma once
#include <cstdint>
#include "board/types.h"

struct CastleRule {
    Bitboard mustBeEmpty;   // squares the king and the rook cross or land on, their own excluded
    Bitboard kingPath;      // squares the king crosses and lands on, its start excluded
    uint8_t  kingFrom, kingTo, rookFrom, rookTo;
};

// Chess960 mode: castling rights are read from Shredder-FEN and X-FEN and written as X-FEN, and a
// castling move is written and read as the king taking its own rook. chess960Setting is what the
// UCI_Chess960 option asks for (written by the option table alone); set-up reads the FEN by it
// and, once the position is taken, makes it the position's own mode, Position::chess960, which
// the move text follows until the next set-up. So an option changed between "position" and "go"
// cannot write a castle by other rules than the ones it was read with.
extern bool chess960Setting;

constexpr int CastleWhiteShortIndex = 0, CastleWhiteLongIndex = 2;

inline int shortCastleIndex(int colour) { return CastleWhiteShortIndex + colour; }
inline int longCastleIndex(int colour)  { return CastleWhiteLongIndex + colour; }
inline int castleRightOf(int index)     { return 1 << index; }

// The right a castling move of this colour to kingTo uses: the king lands on the g-file when
// castling short and on the c-file when castling long, in every position.
inline int castleIndexByKingTo(int colour, int kingTo) {
    return fileOf(kingTo) == 6 ? shortCastleIndex(colour) : longCastleIndex(colour);
}

// The rules of a position: rules[] indexed by the bit number of the right (White short, Black
// short, White long, Black long), where a right that is not held keeps the standard squares,
// so a record is never garbage; mask[] the rights that survive a move from or to each square
// (a held right goes when its king or its rook leaves home or its rook is taken). rookFrom: the
// home square of the rook of each right, or -1 where the right is not held; kingFrom: the king
// squares by colour. The kings of held rights stand on their first rank and each rook on its
// king's side of that rank (set-up checks that before it calls).
void buildCastleRules(CastleRule rules[4], uint8_t mask[64], const int rookFrom[4], const int kingFrom[2]);
void buildStandardCastleRules(CastleRule rules[4], uint8_t mask[64]);   // the standard squares, all four rights
