// board/core.h: the part of a searcher that board/ and eval/ reach: its position and its cells
//
// Every searcher's record (Searcher, search/searcher.h) begins with a SearcherCore: the
// Position it searches (board/'s own) and the cells that make-move, the quiet generator and
// the evaluation keep for it (SearchCells below: data only, the search owns them). The rest of
// the record is the search's and is not seen here. Code below search/ reaches the core of the
// searcher it runs on through pos and cells.
#pragma once
#include <cstdint>
#include "base/build.h"
#include "board/incremental.h"   // PawnEntry, PawnHashSize
#include "board/position.h"
#include "board/types.h"

// What the layers below the search keep for a searcher: make-move counts the nodes and aims
// the pawn slot, the quiet generator reads the history cells (board/history.h) that the picker
// (search/picker) credits, and the evaluation (eval/pawns) fills the pawn table.
struct SearchCells {
    uint64_t   nodes;                 // nodes searched in this search or count
    PawnEntry* pawnEntry = pawnHash;  // the slot of the current pawnKey; never null
    uint16_t   history[16][64];       // [piece code][destination]: high byte cut-offs, low byte tries
    // Everything that depends only on the pawns and the kings, by pawnKey; zero at start and
    // kept between searches and games.
    alignas(64) PawnEntry pawnHash[PawnHashSize];
};

struct SearcherCore {
    Position    position;
    SearchCells cells;
};

// The searcher this code runs on. With one searcher it is the fixed object mainSearcher, whose
// record begins with its core: every field is a fixed address, as cheap as a global of its
// own. A build with several searchers (VESK_THREADS) keeps a thread-local pointer to the core
// of each thread's own searcher instead, set by the searcher pool (search/threads).
struct Searcher;                 // search/searcher.h
extern Searcher mainSearcher;    // the searcher of the command loop's thread (search/searcher.cpp)
#if defined(VESK_THREADS)
VESK_CONSTANT_INIT extern thread_local SearcherCore* currentCore;   // mainSearcher's from the start
inline SearcherCore* searcherCore() { return currentCore; }
#else
// A standard-layout record and its first member share their address.
inline SearcherCore* searcherCore() { return reinterpret_cast<SearcherCore*>(&mainSearcher); }
#endif

// pos->board, cells->nodes: the running searcher's position and cells.
struct PositionReach {
    Position* operator->() const { return &searcherCore()->position; }
    Position& operator*() const { return searcherCore()->position; }
};
struct CellsReach {
    SearchCells* operator->() const { return &searcherCore()->cells; }
};
constexpr PositionReach pos{};
constexpr CellsReach    cells{};

// A core as newly built: zero, on record 0, the standard castling rules, the pawn slot at the
// start of its own table.
void resetCore(SearcherCore& core);
void clearPlies();   // zero the records below the root (killers, picker state, keys)

inline Bitboard occupancy()        { return pos->board.bitboards[0] | pos->board.bitboards[1]; }
inline int      kingSquare(int c)  { return lsb(pos->board.bitboards[WhiteKing + c]); }
inline int      currentPly()       { return int(pos->current - pos->states); }

// Both colours' pieces of one slider kind: the records keep an attack set for each of them.
inline Bitboard bishopsOnBoard() {
    const Bitboard* bb = pos->board.bitboards;
    return bb[WhiteLightBishop] | bb[BlackLightBishop] | bb[WhiteDarkBishop] | bb[BlackDarkBishop];
}
inline Bitboard rooksOnBoard()  { return pos->board.bitboards[WhiteRook] | pos->board.bitboards[BlackRook]; }
inline Bitboard queensOnBoard() { return pos->board.bitboards[WhiteQueen] | pos->board.bitboards[BlackQueen]; }

// True when the side to move can take the enemy king: the move into the current record
// was illegal. Needs the record's attack maps.
inline bool moverKingExposed() {
    const PositionState* st = pos->current;
    const int            us = st->turn;
    return (attacksBy(st, us) & pos->board.bitboards[WhiteKing + (us ^ 1)]) != 0;
}

// True when the side to move is in check (the node's attack maps must be current).
inline bool sideInCheck() {
    const PositionState* st = pos->current;
    const int            c  = st->turn;
    return (attacksBy(st, c ^ 1) & squareBit(kingSquare(c))) != 0;
}

// True when some piece count lies outside the range the material table encodes: more than
// two knights, rooks or queens, or more than one bishop of a square colour, for either side.
inline bool materialCountsOverflow() {
    const Bitboard* bb = pos->board.bitboards;
    for (int c = 0; c < 2; c++) {
        if (several(bb[WhiteLightBishop + c]) || several(bb[WhiteDarkBishop + c])) return true;
        if (popcountSoft(bb[WhiteKnight + c]) > 2 || popcountSoft(bb[WhiteRook + c]) > 2
            || popcountSoft(bb[WhiteQueen + c]) > 2) return true;
    }
    return false;
}

// The pawn-hash slot a pawn key lives in; valid for that key only when pawnEntryHolds says so.
inline PawnEntry* pawnEntryFor(uint64_t pawnKey) {
    return &cells->pawnHash[(pawnKey >> 32) & (PawnHashSize - 1)];
}
