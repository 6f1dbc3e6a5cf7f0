// board/position.h: the global position: board, per-ply state records, key history
#pragma once
#include "board/types.h"

constexpr int MaxPly        = 128;   // records in StateStack; the searches stop at ply 127
constexpr int MaxMoves      = 241;   // entries of a node's move list, terminator included
constexpr int KeyHistorySize = 2048;
// The root's fifty-move count (a FEN's clock, or the count after the moves of "position") is
// held at or below this, so that the 127 plies a search can add never wrap the byte. Every
// count above 100 is a draw to the search, so nothing changes.
constexpr int RootFiftyCap = 255 - (MaxPly - 1);

struct Board {
    Bitboard bitboards[16];   // by piece code; [0] all white, [1] all black
    uint8_t  squares[64];     // piece code per square, 0 if empty
};

struct PositionState {
    Bitboard    attacks[64];        // attack set of the slider on each slider square
    uint64_t    key;
    uint64_t    pawnKey;
    uint64_t    evalKey;
    Bitboard    whiteAttacks;
    Bitboard    blackAttacks;
    Bitboard    whitePawnAttacks;
    Bitboard    blackPawnAttacks;
    Bitboard    passers;
    Bitboard    discoverers;
    uint8_t     turn;
    uint8_t     captured;
    uint8_t     castleRights;
    uint8_t     fifty;
    uint8_t     epSquare;
    uint8_t     evalScale;
    int16_t     score;
    int16_t     positionalScore;
    uint16_t    bestMove;
    uint16_t    killers[2];
    Bitboard    captureTargets;
    int32_t     materialIndex;
    int32_t     psqScore;
    ScoredMove* badCaptureEnd;
    ScoredMove* nextMove;
    int32_t     stage;
    ScoredMove  moves[MaxMoves];
};

extern Board          board;
extern PositionState  StateStack[MaxPly];
extern PositionState* current;
extern uint64_t       KeyHistory[KeyHistorySize];
extern int32_t        gamePly;
extern uint64_t       nodes;

// What a search or a perft count puts back when it ends, also when it is abandoned deep in the
// tree, where the board and the stack hold some node far from the root.
struct RootCopy {
    PositionState root;
    Board         board;
    int32_t       gamePly;
};
void saveRoot(RootCopy* copy);            // record 0, the board and gamePly
void restoreRoot(const RootCopy& copy);   // and current back on record 0
void clearPlies();                        // zero the records below the root (killers, picker state, keys)

inline Bitboard occupancy()        { return board.bitboards[0] | board.bitboards[1]; }
inline int      kingSquare(int c)  { return lsb(board.bitboards[WhiteKing + c]); }
inline int      currentPly()       { return int(current - StateStack); }

// Both colours' pieces of one slider kind: the records keep an attack set for each of them.
inline Bitboard bishopsOnBoard() {
    const Bitboard* bb = board.bitboards;
    return bb[WhiteLightBishop] | bb[BlackLightBishop] | bb[WhiteDarkBishop] | bb[BlackDarkBishop];
}
inline Bitboard rooksOnBoard()  { return board.bitboards[WhiteRook] | board.bitboards[BlackRook]; }
inline Bitboard queensOnBoard() { return board.bitboards[WhiteQueen] | board.bitboards[BlackQueen]; }

// Squares attacked by the colour in the record (the maps the evaluation or
// refreshAttackMaps leave there).
inline Bitboard attacksBy(const PositionState* st, int colour) {
    return colour == White ? st->whiteAttacks : st->blackAttacks;
}

// True when the side to move can take the enemy king: the move into the current record
// was illegal. Needs the record's attack maps.
inline bool moverKingExposed() {
    const int us = current->turn;
    return (attacksBy(current, us) & board.bitboards[WhiteKing + (us ^ 1)]) != 0;
}

// True when some piece count lies outside the range the material table encodes: more than
// two knights, rooks or queens, or more than one bishop of a square colour, for either side.
inline bool materialCountsOverflow() {
    const Bitboard* bb = board.bitboards;
    for (int c = 0; c < 2; c++) {
        if (several(bb[WhiteLightBishop + c]) || several(bb[WhiteDarkBishop + c])) return true;
        if (popcountSoft(bb[WhiteKnight + c]) > 2 || popcountSoft(bb[WhiteRook + c]) > 2
            || popcountSoft(bb[WhiteQueen + c]) > 2) return true;
    }
    return false;
}
