// board/position.h: the position records: the board, the per-ply state record, the position
// and the root copy
#pragma once
#include "board/castling.h"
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

// A position as a searcher holds it: the board of the current node, a record per ply from the
// root (record 0) and the key of every position since the set-up indexed by gamePly, which the
// repetition test reads; and the rules it is played by: the castling rules of its rights and
// whether it is a Chess960 position (its move text then writes a castle as the king taking its
// own rook). Set-up builds and replaces it whole; make/unmake move it from node to node.
struct Position {
    Board          board;
    PositionState* current = states;   // the record of the node on the board
    int32_t        gamePly;
    bool           chess960;
    CastleRule     castleRules[4];   // by the bit number of the right (board/castling.h)
    uint8_t        castleMask[64];   // the rights that survive a move from or to each square
    PositionState  states[MaxPly];
    uint64_t       keyHistory[KeyHistorySize];
};

// What a search or a perft count puts back when it ends, also when it is abandoned deep in the
// tree, where the board and the stack hold some node far from the root.
struct RootCopy {
    PositionState root;
    Board         board;
    int32_t       gamePly;
};

// Squares attacked by the colour in the record (the maps the evaluation or
// refreshAttackMaps leave there).
inline Bitboard attacksBy(const PositionState* st, int colour) {
    return colour == White ? st->whiteAttacks : st->blackAttacks;
}
