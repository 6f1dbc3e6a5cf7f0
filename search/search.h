// search/search.h: conventions shared by every search routine
#pragma once
#include <cstdint>
#include "board/worker.h"
#include "eval/evaluate.h"
#include "search/rules.h"
#include "search/hash.h"

constexpr int MateScore    = 32760;   // a side mated at ply p scores p - MateScore
constexpr int IllegalScore = 32761;   // returned by a node whose side to move can take the king
constexpr int MateBound    = 30000;   // scores beyond +-MateBound are mate scores
// The longest mate a score can carry, in plies: the search's own plies and, below them, the
// plies of a mate the hash table brings in from an earlier search.
constexpr int LongestMate  = 2 * MaxPly;
constexpr int NotMateLimit = 29999;   // a beta within +-NotMateLimit is an ordinary window
constexpr int FixedDepth   = 127;     // hash depth of a permanent bound
constexpr int LastPly      = MaxPly - 1;   // nodes at this ply evaluate instead of moving

// Depth is counted in half plies; the quiescence horizon is 16, d plies is 2 * d + 16.
constexpr int Horizon = 16;

// Depth thresholds, in half plies, each named for the stage it gates; the comparison where it
// is used says on which side of it the stage runs.

// Zero-window search
constexpr int ZwProbeAlwaysDepth     = 24;   // deeper: the table is probed whatever the flags say
constexpr int ZwIidDepth             = 24;   // deeper: internal iterative deepening finds a hash move
constexpr int RazorDepth             = 18;   // up to: razoring, and the static fail high
constexpr int RazorQuiesceDepth      = 18;   // the depth of the quiescence search razoring hands over to
constexpr int StaticCutDepth         = 22;   // up to: the static fail high with twice the margin
constexpr int EagerNullMoveDepth     = 24;   // deeper: the null move is tried with the score just at beta
constexpr int ZwSingularDepth        = 32;   // from: the singular extension test
constexpr int FutilityDepth          = 28;   // up to: futility mode (target captures and checks only)
constexpr int FutilityPawnsDepth     = 22;   // up to: futility mode drops the pawn captures too
constexpr int FutilityMinorsDepth    = 18;   // up to: and the captures of knights and bishops
constexpr int LateMovePruningDepth   = 21;   // up to: late quiet moves are not searched at all
constexpr int LateMoveReductionDepth = 22;   // from: late quiet moves are searched reduced
constexpr int FullReductionDepth     = 36;   // deeper: the reduction is the whole log2 of the move count

// PV search
constexpr int PvHashCutDepth         = 24;   // up to: a deep enough PV-hash entry ends the node
constexpr int PvIidDepth             = 19;   // from: without a good hash move, a depth - 2 search finds one
constexpr int PvIidRefreshDepth      = 24;   // deeper: a good hash move is refreshed at depth - 4
constexpr int PvIidSecondTryDepth    = 20;   // from: the second zero-window try below alpha
constexpr int PvIidThirdTryDepth     = 21;   // from: the third
constexpr int PvSingularDepth        = 28;   // from: the singular extension test
constexpr int PvSingularFloorDepth   = 18;   // the singular test searches at least this deep

// Quiescence, where the depth counts on down from the horizon
constexpr int QsChecksDepth          = 4;    // from: checks are searched
constexpr int QsQuietsDepth          = 8;    // deeper: quiet moves (and a quiet hash move) are searched

// Margins of the stages above. Depths in half plies; scores in centipawns.
constexpr int PlyUnit               = 2;    // the depth unit: a ply is two half plies
constexpr int NullMoveReduction     = 8;    // the null move's child searches four plies less deep
constexpr int NullMoveMargin        = 5;    // a score this far above beta tries the null move at any depth
constexpr int ZwIidReduction        = 8;    // the zero-window deepening searches four plies less deep
constexpr int HashMoveDepthSlack    = 12;   // a hash move at most this much shallower counts as deep enough
constexpr int ZwIidMargin           = 15;   // the deepening's second try, this far below beta
constexpr int PvIidRefreshReduction = 4;    // a good hash move of a PV node is refreshed this much less deep
constexpr int PvIidMargin           = 20;   // the first zero-window try below alpha; each further try doubles it
constexpr int SingularMargin        = 15;   // every other move below hash value - this: one ply more
constexpr int DoubleSingularMargin  = 30;   // below hash value - this: two plies more
constexpr int ZwSingularBase        = 8;    // the zero-window singular test searches (depth - this) / 2 less deep,
constexpr int SingularMaxReduction  = 14;   // but at most this much
constexpr int PvSingularReduction   = 12;   // the PV singular test searches this much less deep

// Quiescence thresholds
constexpr int QsStandPatMargin   = 5;     // a static score this far below beta still stands pat
constexpr int QsQuietMargin      = 30;    // quiet moves need a static score within this of beta
constexpr int QsDropPawnsMargin  = 250;   // below threshold - this the pawns are not worth capturing,
constexpr int QsDropMinorsMargin = 450;   // below - this nor the knights and bishops,
constexpr int QsDropRooksMargin  = 650;   // below - this nor the rooks
constexpr int QsReduction        = 4;     // the depth a capture of the quiescence search costs

// Root
constexpr int OnePlyDepth            = 18;   // the first iteration, and the one search of a forced move
constexpr int BestMoveChangeDepth    = 28;   // from: a new best move tells the clock the search is unsettled

// Node flags of the zero-window and quiescence routines; bits 0-15 carry a move hint.
constexpr int ProbeHash  = 1 << 16;
constexpr int CheckDraw  = 1 << 17;
constexpr int NeedEval   = 1 << 18;
constexpr int NoNull     = 1 << 19;
constexpr int ChildFlags = ProbeHash | CheckDraw | NeedEval;
constexpr int HintMask   = 0xFFFF;

// Every search routine polls the input once this many nodes have passed since the last poll
// (fewer under a clock or a node limit, uci/poll.cpp).
constexpr uint64_t PollInterval = 16384;

// True when the side to move is in check (the node's attack maps must be current).
inline bool sideInCheck() {
    int c = worker->current->turn;
    return (attacksBy(worker->current, c ^ 1) & squareBit(kingSquare(c))) != 0;
}

// True when one of the squares of the move is in the passed-pawn set of the node's evaluation.
inline bool touchesPasser(Move m) {
    return ((worker->current->passers >> moveFrom(m)) & 1) | ((worker->current->passers >> moveTo(m)) & 1);
}

// The end of the node prologue shared by both window forms: a line ends at the last ply with
// the static score; the fifty-move rule and any repetition since the last irreversible move are
// draws (search/rules.h). True when the node ends with *value.
inline bool prologueRules(int* value) {
    if (currentPly() >= LastPly) {
        evaluate();
        *value = worker->current->score;
        return true;
    }
    if (worker->current->fifty >= FiftyMoveLimit) {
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
    *value = worker->current->score;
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
    worker->current->bestMove = *hm;
    if (flags & ProbeHash) {
        HashHint hint = { *hm, -MateScore, 0 };
        if (probeEndsNode(beta, depth, refresh, &hint, value)) return true;
        *hm = hint.move;
    }
    return false;
}

// The bounds of a zero-window node. Callers may ask about a beta beyond every score (the root
// list's easy-move test without a hash move asks about 151 + MateScore, the PV search's deepening
// tries about alpha - 80 near a mate); the table holds 16-bit bounds, so the bound is moved to the
// edge of that range, where it still says the same about every real score.
inline int tableBound(int v) { return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v; }
inline void storeFailHigh(Move m, int beta, int depth) { storeLower(m, tableBound(beta), depth); }
inline void storeFailLow(int beta, int depth)          { storeUpper(tableBound(beta - 1), depth); }

// A fail high of a zero-window node's move loop: the bound and the refuting move go to the table
// and to the node record. Returns beta, the node's value.
inline int storeCutoff(Move m, int beta, int depth) {
    storeFailHigh(m, beta, depth);
    worker->current->bestMove = m;
    return beta;
}
