// search/node.h: what every search node shares: its flags, the prologue that can end it before
// any move, and the helpers that store its result in the transposition table
#pragma once
#include <cstdint>
#include "search/searcher.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/rules.h"
#include "search/values.h"

// Node flags of the zero-window and quiescence routines; bits 0-15 carry a move hint.
constexpr int ProbeHash  = 1 << 16;
constexpr int CheckDraw  = 1 << 17;
constexpr int NeedEval   = 1 << 18;
constexpr int NoNull     = 1 << 19;
constexpr int ChildFlags = ProbeHash | CheckDraw | NeedEval;
constexpr int HintMask   = 0xFFFF;

// True when one of the squares of the move is in the passed-pawn set of the node's evaluation.
inline bool touchesPasser(Move m) {
    return ((pos->current->passers >> moveFrom(m)) & 1) | ((pos->current->passers >> moveTo(m)) & 1);
}

// The end of the node prologue shared by both window forms: a line ends at the last ply with
// the static score; the fifty-move rule and any repetition since the last irreversible move are
// draws (search/rules.h). True when the node ends with *value.
inline bool prologueRules(int* value) {
    if (currentPly() >= LastPly) {
        evaluate();
        *value = pos->current->score;
        return true;
    }
    if (pos->current->fifty >= FiftyMoveLimit) {
        *value = fiftyMoveScore();
        return true;
    }
    if (repeatsEarlier()) {
        *value = 0;
        return true;
    }
    return false;
}

// Zero-window prologue: a window that no mate from here can reach decides the node at once.
inline bool prologueZw(int beta, int* value) {
    int ply = currentPly();
    if (ply - MateScore >= beta) { *value = beta;     return true; }
    if (MateScore - ply < beta)  { *value = beta - 1; return true; }
    return prologueRules(value);
}

// The searched line of the current full-window node (Searcher::searchedLine), kept only where
// several searchers share the tables: emptied as the node is entered, and set to a move and
// its child's line whenever that move beats alpha.
inline void clearSearchedLine() {
#if defined(VESK_THREADS)
    searcher->searchedLine[currentPly()][0] = 0;
#endif
}
inline void extendSearchedLine([[maybe_unused]] Move m) {
#if defined(VESK_THREADS)
    const int   ply   = currentPly();
    Move*       line  = searcher->searchedLine[ply];
    const Move* child = searcher->searchedLine[ply + 1];
    line[0] = m;
    int i   = 0;
    for (; i < MaxPvLength - 1 && child[i]; i++) line[i + 1] = child[i];
    line[i + 1] = 0;
#endif
}

// Full-window prologue.
inline bool prologuePv(int alpha, int beta, int* value) {
    int ply = currentPly();
    if (ply - MateScore >= beta)  { *value = beta;  return true; }
    if (MateScore - ply <= alpha) { *value = alpha; return true; }
    return prologueRules(value);
}

// A node entered without the prologue (a null-move child, a search of the same node again) still
// never moves from the last ply, so the state stack stays in bounds. True when the node ends.
inline bool stopsAtLastPly(int* value) {
    if (currentPly() < LastPly) return false;
    evaluate();
    *value = pos->current->score;
    return true;
}

// The prologue of a zero-window node as its flags ask for it: the full one with CheckDraw,
// otherwise only the last-ply stop. True when the node ends with *value.
inline bool prologueFlags(int beta, int flags, int* value) {
    if (flags & CheckDraw) return prologueZw(beta, value);
    return stopsAtLastPly(value);
}

// The verdict of a zero-window node's hash probe: beta - 1 or beta in *value when a bound ends
// the node; otherwise the hint holds the hash move, if any. True when the node ends.
inline bool probeEndsNode(int beta, int depth, bool refresh, HashHint* hint, int* value) {
    int cut = probeCut(beta, depth, refresh, hint);
    if (cut == ProbeFailLow)  { *value = beta - 1; return true; }
    if (cut == ProbeFailHigh) { *value = beta;     return true; }
    return false;
}

// The entry of a zero-window node that needs no more of the hash than its move: the prologue
// its flags ask for, then the hint from the flags as *hm and current->bestMove and, with
// ProbeHash, a probe whose bounds may end the node and whose move replaces the hint. True when
// the node ends with *value.
inline bool enterNodeZw(int beta, int depth, int flags, bool refresh, Move* hm, int* value) {
    if (prologueFlags(beta, flags, value)) return true;
    *hm = Move(flags & HintMask);
    pos->current->bestMove = *hm;
    if (flags & ProbeHash) {
        HashHint hint = { *hm, -MateScore, 0 };
        if (probeEndsNode(beta, depth, refresh, &hint, value)) return true;
        *hm = hint.move;
    }
    return false;
}

// The bounds of a zero-window node. Callers may ask about a beta beyond every score (the root
// list's easy-move test without a hash move asks about EasyMoveMargin + 1 + MateScore, the PV
// search's deepening tries about alpha - 4 * PvIidMargin near a mate); the table holds 16-bit
// bounds, so the bound is moved to the edge of that range, where it still says the same about
// every real score.
inline int tableBound(int v) { return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v; }
inline void storeFailHigh(Move m, int beta, int depth) { storeLower(m, tableBound(beta), depth); }
inline void storeFailLow(int beta, int depth)          { storeUpper(tableBound(beta - 1), depth); }

// A fail high of a zero-window node's move loop: the bound and the refuting move go to the table
// and to the node record. Returns beta, the node's value.
inline int storeCutoff(Move m, int beta, int depth) {
    storeFailHigh(m, beta, depth);
    pos->current->bestMove = m;
    return beta;
}
