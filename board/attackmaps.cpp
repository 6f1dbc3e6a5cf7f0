// board/attackmaps.cpp: attack maps for nodes that need them without a score
#include "board/attackmaps.h"
#include "board/attacks.h"
#include "board/core.h"

// Everything the pieces of one colour attack; sliders use the attack sets the record already holds.
static Bitboard colourAttacks(int colour, Bitboard pawnAttacks) {
    const Board& board = pos->board;
    const PositionState* st       = pos->current;
    Bitboard             attacked = KingAttacks[kingSquare(colour)] | pawnAttacks;
    for (Bitboard b = board.bitboards[WhiteKnight + colour]; b;) attacked |= KnightAttacks[popLsb(b)];
    for (Bitboard b = board.bitboards[WhiteLightBishop + colour] | board.bitboards[WhiteDarkBishop + colour]
                      | board.bitboards[WhiteRook + colour] | board.bitboards[WhiteQueen + colour];
         b;)
        attacked |= st->attacks[popLsb(b)];
    return attacked;
}

// When the evaluation has already run on this key its maps are current. Otherwise only the maps
// are filled, and evalKey is cleared so that a later evaluation does not take the node's other
// outputs for current.
void refreshAttackMaps() {
    PositionState* st = pos->current;
    if (st->evalKey == st->key) return;
    st->evalKey          = 0;
    const Bitboard white = pos->board.bitboards[WhitePawn], black = pos->board.bitboards[BlackPawn];
    st->whitePawnAttacks = pawnAttacksOf<White>(white);
    st->blackPawnAttacks = pawnAttacksOf<Black>(black);
    st->whiteAttacks     = colourAttacks(White, st->whitePawnAttacks);
    st->blackAttacks     = colourAttacks(Black, st->blackPawnAttacks);
}
