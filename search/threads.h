// search/threads.h: the searcher pool of the plus build: the main searcher and its helpers
//
// Every searcher of the pool runs the same deepening loop (search/root.cpp's deepen); the
// helpers, one thread and Searcher record each, run it on copies of the main searcher's root
// and share only the transposition and PV tables with it, so their stores reach it through
// those tables, and their last completed iterations through their records at the end. Those tables are read and written without locks:
// a reader may see a slot that another thread is writing, with the fields of two stores
// mixed. What guards every reader is what guards it against a key collision already: a slot
// counts only when its key matches the position's, a bound is only a number within the
// score range, and a move from either table is played only after the validity test of the
// position it is played in, so a mixed slot can cost a search a little accuracy but never a
// move that is not legal there or a read outside the tables. Everything else a helper
// reads while it searches is filled before it starts or is its own.
//
// The main searcher alone reads input, prints and answers; the helpers start when its
// iterations begin and end, within a poll interval, when they end. Between searches they
// wait, idle, so that the tables may be resized or cleared. Builds without VESK_THREADS have
// no helpers: the calls below are empty there.
#pragma once
#include <cstdint>
#include "board/types.h"
#include "search/searcher.h"

constexpr int MaxThreads = 256;   // the Threads option's range is 1 .. MaxThreads

// What a helper runs on its searcher, given its number (1 for the first helper); it returns
// when its iterations are done, or never when pollHelper abandons it.
using HelperTask = void (*)(int helper);

#if defined(VESK_THREADS)
// Searchers per search, the main one included. Threads start or end now when no search runs
// (now), else at the start of the next search: a count never changes during a search, so the
// helpers' nodes stay in its count to the end.
void     setThreads(int count, bool now);
// From the main searcher at its root, with its root list: every helper copies that root and runs
// task on it; a helper also ends once every searcher's nodes together reach nodeLimit (0: none).
void     startHelpers(HelperTask task, uint64_t nodeLimit);
void     stopHelpers();                  // tell the helpers to end; returns once each is idle
// An option that acts during a search changes what the helpers read with them idle: it pauses
// them (true when a round was open) and resumes them on the same root and task once it is
// applied. A resumed helper keeps its node count and its deepest completed iteration.
bool     pauseHelpers();
void     resumeHelpers();
void     pollHelper();                   // the tree poll of a helper: abandons its task once told
uint64_t helperNodes();                  // nodes the helpers searched in this search, as published
// A search begins, with the helpers idle: the count of threads asked for since the last search
// takes effect, and no nodes and no completed iteration of theirs are left, so that nothing of
// the previous root is counted or offered, whether this search starts them or not.
void     forgetHelperRound();
int      searcherCount();                // the main searcher and its helpers
void     publishMainNodes(uint64_t nodes);   // the main searcher's count, for the helpers' node limit
// With the helpers idle: the helper whose record (Searcher::completedDepth, bestMove, bestScore,
// bestLine) holds the deepest iteration completed beyond depth with a score above score, of
// those that also beat every shallower one found; null when none did.
const Searcher* deepestBetterHelper(int depth, int score);
#else
inline void     setThreads(int, bool) {}
inline void     startHelpers(HelperTask, uint64_t) {}
inline void     stopHelpers() {}
inline bool     pauseHelpers() { return false; }
inline void     resumeHelpers() {}
inline void     pollHelper() {}
inline uint64_t helperNodes() { return 0; }
inline void     forgetHelperRound() {}
inline int      searcherCount() { return 1; }
inline void     publishMainNodes(uint64_t) {}
inline const Searcher* deepestBetterHelper(int, int) { return nullptr; }
#endif

// Every searcher's nodes in this search: what "nodes" prints and what a node limit counts.
inline uint64_t searchedNodes() { return cells->nodes + helperNodes(); }

