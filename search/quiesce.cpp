// search/quiesce.cpp: the quiescence searches below the horizon
#include "search/quiesce.h"
#include "board/makemove.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "board/attackmaps.h"
#include "search/control.h"
#include "search/evasions.h"
#include "search/picker.h"
#include "search/margins.h"
#include "search/node.h"

static Bitboard captureTargets(int threshold);
static inline bool isCapture(Move m);
template <int (*ZwChild)(int, int, int)>
static inline __attribute__((always_inline)) int pvChild(int count, int alpha, int beta, int depth);

// The enemy pieces worth capturing when the static score lies below threshold: a capture that
// cannot lift the score near enough is not even generated. Checking captures of the pieces left
// out still come from the check generator, which gets the complement.
static Bitboard captureTargets(int threshold) {
    const Board& board = pos->board;
    int      them    = pos->current->turn ^ 1;
    int      s       = pos->current->score;
    Bitboard targets = board.bitboards[them];
    if (s < threshold - QsDropPawnsMargin) {
        targets ^= board.bitboards[WhitePawn + them];
        if (s < threshold - QsDropMinorsMargin) {
            targets ^= board.bitboards[WhiteKnight + them] | board.bitboards[WhiteLightBishop + them]
                     | board.bitboards[WhiteDarkBishop + them];
            if (s < threshold - QsDropRooksMargin) targets ^= board.bitboards[WhiteRook + them];
        }
    }
    return targets;
}

// Only the destination tells a capture (en passant lands on an empty square and does not count).
static inline bool isCapture(Move m) { return pos->board.squares[moveTo(m)] != Empty; }

// A move of the quiescence PV, made already, the count-th searched: the first gets the full
// window, a later one a zero-window try with ZwChild first (quiesceInCheck after a check, since
// the child is then in check) and the full window only when that beats alpha.
template <int (*ZwChild)(int, int, int)>
static inline __attribute__((always_inline)) int pvChild(int count, int alpha, int beta, int depth) {
    if (count == 1) return -quiescePv(-beta, -alpha, depth);
    int r = -ZwChild(-alpha, depth, ChildFlags);
    if (r > alpha) r = -quiescePv(-beta, -alpha, depth);
    return r;
}

// Zero-window quiescence. Stand pat first: a side that is not in check can always decline to
// capture, so a static score near beta is a fail high. Then captures that do not lose material,
// checks near the horizon and, high above it, a few quiet moves when nothing else was tried.
int quiesce(int beta, int depth, int flags) {
    pollWhenDue();   // a capture tree can grow as large as any other: it must look up too
    int  value;
    Move hm;
    if (enterNodeZw(beta, depth, flags, false, &hm, &value)) return value;
    if (flags & NeedEval) evaluate();
    if (moverKingExposed()) return IllegalScore;
    if (sideInCheck()) return quiesceInCheck(beta, depth, hm);

    int score = pos->current->score;
    if (score >= beta - QsStandPatMargin) {
        storeFailHigh(0, beta, depth);
        return beta;
    }
    // A quiet hash move is worth a try only high above the horizon and near beta.
    if (hm && !isCapture(hm) && (depth <= QsQuietsDepth || score + QsQuietMargin < beta)) hm = 0;

    int childDepth = depth - QsReduction > QsMinDepth ? depth - QsReduction : QsMinDepth;
    int count      = 0;
    if (hm) {
        if (!moveIsValid(hm)) {
            pos->current->bestMove = 0;
        } else {
            count = isCapture(hm);
            makeMove(hm);
            int r = -quiesce(1 - beta, childDepth, ChildFlags);
            unmakeMove(hm);
            if (r >= beta) {
                storeFailHigh(hm, beta, depth);
                return beta;
            }
        }
    }

    Bitboard targets = captureTargets(beta);
    generateCaptures(targets, pos->current->moves);
    for (ScoredMove* p = pos->current->moves; *p; p++) {
        Move m = Move(pickBest(p));
        if (m == hm) continue;
        prefetchChild(m);
        if (!seeNotLosing(m)) continue;
        count++;
        makeMove(m);
        int r = -quiesce(1 - beta, childDepth, ChildFlags);
        unmakeMove(m);
        if (r >= beta) return storeCutoff(m, beta, depth);
    }

    // Checks: a discovered check is tried even when the moving piece hangs, since the checker
    // behind it, not the mover, does the work.
    if (depth >= QsChecksDepth) {
        Bitboard enemy = pos->board.bitboards[pos->current->turn ^ 1];
        generateChecks(enemy ^ targets, pos->current->moves);
        for (ScoredMove* p = pos->current->moves; *p; p++) {
            Move m = Move(pickBest(p));
            if (m == hm) continue;
            prefetchChild(m);
            if (!((pos->current->discoverers >> moveFrom(m)) & 1) && !seeNotLosing(m)) continue;
            makeMove(m);
            int r = -quiesceInCheck(1 - beta, childDepth, ChildFlags);
            unmakeMove(m);
            if (r >= beta) return storeCutoff(m, beta, depth);
        }
    }

    // Quiet moves, when no capture was searched and the score is within reach of beta.
    if (depth > QsQuietsDepth && count == 0 && score > beta - QsQuietMargin) {
        generateQuiets(pos->current->moves);
        for (ScoredMove* p = pos->current->moves; *p; p++) {
            Move m = Move(pickBest(p));
            if (m == hm || !seeNotLosing(m)) continue;
            count++;
            makeMove(m);
            int r = -quiesce(1 - beta, childDepth, ChildFlags);
            unmakeMove(m);
            if (r >= beta) return storeCutoff(m, beta, depth);
            if (count == QsQuietMoves) break;
        }
    }

    storeFailLow(beta, depth);
    return beta - 1;
}

// Zero-window quiescence in check: every evasion, no stand pat. Without a legal evasion the node
// simply fails low; the mate score comes from the prologues of the full-window searches above.
int quiesceInCheck(int beta, int depth, int flags) {
    pollWhenDue();
    int  value;
    Move hm;
    if (enterNodeZw(beta, depth, flags, false, &hm, &value)) return value;
    if (flags & NeedEval) refreshAttackMaps();
    if (moverKingExposed()) return IllegalScore;

    int childDepth = depth - QsEvasionReduction > QsMinDepth ? depth - QsEvasionReduction : QsMinDepth;
    return searchEvasionMoves<quiesce>(beta, depth, childDepth, hm);
}

// Full-window quiescence on the principal variation: the first move gets the full window, the
// others a zero-window try first. No exchange test here: the PV is worth the extra moves.
int quiescePv(int alpha, int beta, int depth) {
    pollWhenDue();
    clearSearchedLine();
    int value;
    if (prologuePv(alpha, beta, &value)) return value;
    int alpha0 = alpha;
    int ply    = currentPly();
    if (alpha < ply - MateScore) alpha = ply - MateScore;

    pos->current->bestMove = 0;
    HashHint hint = { 0, -MateScore, 0 };
    probeMove(false, &hint);
    Move hm = hint.move;

    evaluate();
    if (moverKingExposed()) return IllegalScore;

    bool inCheck = sideInCheck();
    if (!inCheck) {
        int score = pos->current->score;
        if (score >= beta - QsStandPatMargin) return beta;
        if (alpha < score) alpha = score;
        if (hm && !isCapture(hm)) hm = 0;   // bestMove keeps it for the table
    }

    int childDepth = inCheck ? depth - QsEvasionReduction : depth - QsPvReduction;
    if (childDepth < QsMinDepth) childDepth = QsMinDepth;
    int count = 0;
    if (hm) {
        if (!moveIsValid(hm)) {
            pos->current->bestMove = 0;
        } else {
            count = 1;
            makeMove(hm);
            int r = -quiescePv(-beta, -alpha, childDepth);
            unmakeMove(hm);
            if (r > alpha) {
                alpha = r;
                extendSearchedLine(hm);
                if (r >= beta) {
                    storeLower(hm, beta, depth);
                    return beta;
                }
            }
        }
    }

    Bitboard targets = 0;
    if (inCheck) {
        generateEvasions(pos->current->moves);
    } else {
        targets = captureTargets(alpha);
        generateCaptures(targets, pos->current->moves);
    }
    for (ScoredMove* p = pos->current->moves; *p; p++) {
        Move m = Move(pickBest(p));
        if (m == hm) continue;
        makeMove(m);
        count++;
        int r = pvChild<quiesce>(count, alpha, beta, childDepth);
        unmakeMove(m);
        if (r > alpha) {
            alpha                     = r;
            pos->current->bestMove = m;
            extendSearchedLine(m);
            if (r >= beta) {
                storeLower(m, beta, depth);
                return beta;
            }
        }
    }

    // Checks. The child is evaluated here anyway, so an illegal check is dropped before it costs
    // a search or counts as a move.
    if (depth >= QsChecksDepth && !inCheck) {
        Bitboard enemy = pos->board.bitboards[pos->current->turn ^ 1];
        generateChecks(enemy ^ targets, pos->current->moves);
        for (ScoredMove* p = pos->current->moves; *p; p++) {
            Move m = Move(pickBest(p));
            if (m == hm) continue;
            makeMove(m);
            evaluate();
            if (moverKingExposed()) {
                unmakeMove(m);
                continue;
            }
            count++;
            int r = pvChild<quiesceInCheck>(count, alpha, beta, childDepth);
            unmakeMove(m);
            if (r > alpha) {
                alpha             = r;
                pos->current->bestMove = m;
                extendSearchedLine(m);
                if (r >= beta) {
                    storeLower(m, beta, depth);
                    return beta;
                }
            }
        }
    }

    if (alpha > alpha0) storeLower(pos->current->bestMove, alpha, depth);
    storeUpper(alpha, depth);
    return alpha;
}
