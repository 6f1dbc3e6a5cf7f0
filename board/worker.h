// board/worker.h: one searcher's record: everything a search changes while it runs
//
// A worker holds the position it searches (the board, a state record per ply, the key history
// and the node count), the tables only it writes (the history cells, the pawn hash), the line
// it prints, the root move it is searching and the return point of an abandoned search. The
// tables filled at start-up and the transposition and PV tables are shared and live elsewhere.
// Data only for the fields that a higher layer owns: the picker credits History, the
// evaluation fills the pawn hash, the reports build the PV line, the root driver records the
// root move for the input poll, and the abort routine (search/abort) arms the return point.
#pragma once
#include <csetjmp>
#include <cstdint>
#include "base/build.h"
#include "board/incremental.h"   // PawnEntry, PawnHashSize
#include "board/position.h"
#include "board/types.h"

constexpr int MaxPvLength = 64;   // moves of the longest printed line

struct Worker {
    // The position: the board of the current node, a record per ply from the root (record 0),
    // the key of every position since the set-up indexed by gamePly, and the node count.
    Board          board;
    PositionState* current = StateStack;
    uint64_t       nodes;
    uint64_t       pollDue;   // node count at which the tree polls next (uci/poll schedules it)
    int32_t        gamePly;
    PawnEntry*     pawnEntry = PawnHash;   // the slot of the current pawnKey; never null
    uint16_t       History[16][64];   // [piece code][destination]: high byte cut-offs, low byte tries
    PositionState  StateStack[MaxPly];
    uint64_t       KeyHistory[KeyHistorySize];
    RootCopy       rootCopy;   // what an abandoned search or a perft count puts back

    // The root move the driver is searching, for the poll's delayed currmove line: the move,
    // its number in the root list, and how many root moves were begun (each is shown once).
    Move     rootMove;
    int      rootMoveNumber;
    uint32_t rootMovesBegun;

    // The principal variation being printed, 0-terminated, and the walk's cursors.
    Move PvLine[MaxPvLength + 1];
    int  pvCount;      // moves in PvLine
    int  pvCapacity;   // the walk stops once PvLine holds this many
    int  pvShown;      // moves of PvLine up to the first draw; -1 while none was seen

#if defined(VESK_THREADS)
    // With several searchers the tables hold all their lines mixed, and a walk of them may
    // follow another searcher's deeper line past the one a score was found with. So each
    // searcher also keeps the line of every full-window node on its path: SearchedLine[p], the
    // moves from the node at ply p, 0-terminated, rebuilt whenever a move there beats alpha.
    Move SearchedLine[MaxPly + 1][MaxPvLength + 1];
#endif

    // The return point of an abandoned search, armed only while a task runs under it.
    jmp_buf searchReturn;
    int     returnArmed;

    // Everything that depends only on the pawns and the kings, by pawnKey; zero at start and
    // kept between searches and games.
    alignas(64) PawnEntry PawnHash[PawnHashSize];
};

// How the code reaches the worker of the search it runs in. With one searcher it is a fixed
// object, so that every field is a fixed address, as cheap as a global of its own. A build with
// several searchers gives each thread a pointer to its own worker.
extern Worker mainWorker;   // the searcher of the command loop's thread
#if defined(VESK_THREADS)
VESK_CONSTANT_INIT extern thread_local Worker* worker;   // each thread sets its own; mainWorker from the start
#else
constexpr Worker* worker = &mainWorker;
#endif

// True on the command loop's searcher, the one that reads input, prints and answers; always
// true where there is one searcher, so that the test costs nothing there.
inline bool isMainWorker() { return worker == &mainWorker; }

void resetWorker(Worker* w);   // every field as in a newly built worker: zero, on record 0
void saveRoot();               // record 0, the board and gamePly into rootCopy
void restoreRoot();            // them back from rootCopy, and current on record 0
void clearPlies();             // zero the records below the root (killers, picker state, keys)

inline Bitboard occupancy()        { return worker->board.bitboards[0] | worker->board.bitboards[1]; }
inline int      kingSquare(int c)  { return lsb(worker->board.bitboards[WhiteKing + c]); }
inline int      currentPly()       { return int(worker->current - worker->StateStack); }

// Both colours' pieces of one slider kind: the records keep an attack set for each of them.
inline Bitboard bishopsOnBoard() {
    const Bitboard* bb = worker->board.bitboards;
    return bb[WhiteLightBishop] | bb[BlackLightBishop] | bb[WhiteDarkBishop] | bb[BlackDarkBishop];
}
inline Bitboard rooksOnBoard()  { return worker->board.bitboards[WhiteRook] | worker->board.bitboards[BlackRook]; }
inline Bitboard queensOnBoard() { return worker->board.bitboards[WhiteQueen] | worker->board.bitboards[BlackQueen]; }

// True when the side to move can take the enemy king: the move into the current record
// was illegal. Needs the record's attack maps.
inline bool moverKingExposed() {
    const PositionState* st = worker->current;
    const int            us = st->turn;
    return (attacksBy(st, us) & worker->board.bitboards[WhiteKing + (us ^ 1)]) != 0;
}

// True when the side to move is in check (the node's attack maps must be current).
inline bool sideInCheck() {
    const PositionState* st = worker->current;
    const int            c  = st->turn;
    return (attacksBy(st, c ^ 1) & squareBit(kingSquare(c))) != 0;
}

// True when some piece count lies outside the range the material table encodes: more than
// two knights, rooks or queens, or more than one bishop of a square colour, for either side.
inline bool materialCountsOverflow() {
    const Bitboard* bb = worker->board.bitboards;
    for (int c = 0; c < 2; c++) {
        if (several(bb[WhiteLightBishop + c]) || several(bb[WhiteDarkBishop + c])) return true;
        if (popcountSoft(bb[WhiteKnight + c]) > 2 || popcountSoft(bb[WhiteRook + c]) > 2
            || popcountSoft(bb[WhiteQueen + c]) > 2) return true;
    }
    return false;
}

// The pawn-hash slot a pawn key lives in; valid for that key only when pawnEntryHolds says so.
inline PawnEntry* pawnEntryFor(uint64_t pawnKey) {
    return &worker->PawnHash[(pawnKey >> 32) & (PawnHashSize - 1)];
}
