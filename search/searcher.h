// search/searcher.h: one searcher's record: everything a search changes while it runs
//
// A searcher holds its core first (board/core.h: the position it searches and the cells the
// layers below keep for it: node count, pawn slot and table, history cells), then what only the
// search and the command loop above it use: the node count of the next poll, the root copy,
// the root move being searched, the line it prints, the line of every full-window node on its
// path (threaded builds), the return point of an abandoned task, and its result so far in this
// search. The tables filled at start-up and the transposition and PV tables are shared and
// live elsewhere. Who writes what: the reports build the PV line (search/report), the root
// driver records the root move and the result (search/root), the poll schedules pollDue
// (uci/poll), and runAbortable (search/abort) alone arms the return point.
#pragma once
#include <csetjmp>
#include <cstdint>
#include "base/build.h"
#include "board/core.h"
#include "board/position.h"
#include "board/types.h"

constexpr int MaxPvLength = 64;   // moves of the longest printed line

struct Searcher {
    SearcherCore core;   // first: board/ reaches it at the record's own address

    uint64_t pollDue;    // node count at which the tree polls next
    RootCopy rootCopy;   // what an abandoned search or a perft count puts back

    // The root move the driver is searching, for the poll's delayed currmove line: the move,
    // its number in the root list, and how many root moves were begun (each is shown once).
    Move     rootMove;
    int      rootMoveNumber;
    uint32_t rootMovesBegun;

    // The principal variation being printed, 0-terminated, and the walk's cursors.
    Move pvLine[MaxPvLength + 1];
    int  pvCount;      // moves in pvLine
    int  pvCapacity;   // the walk stops once pvLine holds this many
    int  pvShown;      // moves of pvLine up to the first draw; -1 while none was seen

#if defined(VESK_THREADS)
    // With several searchers the tables hold all their lines mixed, and a walk of them may
    // follow another searcher's deeper line past the one a score was found with. So each
    // searcher also keeps the line of every full-window node on its path: searchedLine[p], the
    // moves from the node at ply p, 0-terminated, rebuilt whenever a move there beats alpha.
    Move searchedLine[MaxPly + 1][MaxPvLength + 1];
#endif

    // The return point of an abandoned task, armed only while a task runs under it.
    jmp_buf searchReturn;
    int     returnArmed;

    // The last iteration this searcher completed in the current search (0: none yet), with the
    // best move and score it ended with and, in threaded builds, the line it found that score
    // with (searchedLine[0] as the iteration ended). The pool reads these to choose the answer.
    int  completedDepth;
    Move bestMove;
    int  bestScore;
#if defined(VESK_THREADS)
    Move bestLine[MaxPvLength + 1];
#endif
};

// How the search reaches the searcher it runs on: the fixed mainSearcher where there is one,
// else the record whose core this thread's pointer names (board/core.h).
#if defined(VESK_THREADS)
struct SearcherReach {
    Searcher* operator->() const { return reinterpret_cast<Searcher*>(currentCore); }
    operator Searcher*() const { return reinterpret_cast<Searcher*>(currentCore); }
};
constexpr SearcherReach searcher{};
#else
constexpr Searcher* searcher = &mainSearcher;
#endif

// True on the command loop's searcher, the one that reads input, prints and answers; always
// true where there is one searcher, so that the test costs nothing there.
inline bool isMainSearcher() {
#if defined(VESK_THREADS)
    return currentCore == &mainSearcher.core;
#else
    return true;
#endif
}

void resetSearcher(Searcher* s);   // every field as in a newly built searcher (resetCore for its core)
void saveRoot();                   // record 0, the board and gamePly into rootCopy
void restoreRoot();                // them back from rootCopy, and current on record 0
