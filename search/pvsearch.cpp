// search/pvsearch.cpp: the full-window principal-variation search
#include "search/pvsearch.h"
#include "board/makemove.h"
#include "board/movecheck.h"
#include "search/control.h"
#include "search/picker.h"
#include "search/quiesce.h"
#include "search/margins.h"
#include "search/node.h"
#include "search/zerowindow.h"

// A move earns the capture extension when the code of its victim (0 for an empty square) reaches
// the threshold of the moving piece, by the mover's code: a pawn taking a piece, a minor piece
// taking a rook or queen, a queen taking a piece, and every king move; never a rook.
constexpr int NoVictimCounts = 16;   // above every piece code
static const int ExtensionThreshold[16] = {
    WhiteKnight,    WhiteKnight,      // empty codes
    WhiteKnight,    WhiteKnight,      // pawns
    WhiteRook,      WhiteRook,        // knights
    WhiteRook,      WhiteRook,        // light-square bishops
    WhiteRook,      WhiteRook,        // dark-square bishops
    NoVictimCounts, NoVictimCounts,   // rooks
    WhiteKnight,    WhiteKnight,      // queens
    Empty,          Empty,            // kings
};

static inline int fullChild(int alpha, int beta, int depth);
static inline int scoutChild(int alpha, int depth);
static int        cutoff(Move m, int beta, int depth);

// The child on the principal variation: the full window, above or below the horizon.
static inline int fullChild(int alpha, int beta, int depth) {
    return depth > Horizon ? -searchPv(-beta, -alpha, depth) : -quiescePv(-beta, -alpha, depth);
}

// The zero-window try of a later move: does it beat alpha at all?
static inline int scoutChild(int alpha, int depth) {
    return depth > Horizon ? -searchZw(-alpha, depth, ChildFlags) : -quiesce(-alpha, depth, ChildFlags);
}

// A fail high on the principal variation: the bound, the move and the killer; the history cells
// are left to the zero-window searches, which see far more cut-offs.
static int cutoff(Move m, int beta, int depth) {
    storeLower(m, beta, depth);
    pos->current->bestMove = m;
    recordKiller(m);
    return beta;
}

int pvExtension(Move m) {
    const Board& board = pos->board;
    int      from    = moveFrom(m);
    int      to      = moveTo(m);
    Bitboard passers = pos->current->passers;
    if (((passers >> from) | (passers >> to)) & 1) {
        int  c        = pos->current->turn;
        bool ownPawn  = ((passers & board.bitboards[c]) >> from) & 1;
        bool advanced = c == White ? from >= A6 : from < A4;
        return ownPawn && advanced ? 2 : 1;
    }
    return board.squares[to] >= ExtensionThreshold[board.squares[from]] ? 1 : 0;
}

int searchPv(int alpha, int beta, int depth) {
    pollWhenDue();
    clearSearchedLine();
    int value;
    if (prologuePv(alpha, beta, &value)) return value;
    int alpha0 = alpha;
    int ply    = currentPly();
    if (alpha < ply - MateScore) alpha = ply - MateScore;

    PositionState* node = pos->current;
    node->bestMove = 0;
    if (probeFixed(&alpha, &beta, &value)) return value;
    if (depth <= PvHashCutDepth && probePvCut(depth, &value)) return value;
    HashHint hash = { 0, -MateScore, 0 };
    probeMove(true, &hash);
    Move hm      = hash.move;
    int  hmValue = hash.value;
    int  hmDepth = hash.depth;
    evaluate();

    // Internal iterative deepening on this node. With a good hash move a shallower search only
    // refreshes it; without one a depth - 2 PV search looks for a move, and if nothing beats alpha,
    // zero-window searches a little below alpha still name the move that comes nearest.
    if ((hm && hmDepth >= depth - PvIidRefreshReduction) || depth < PvIidDepth) {
        if (depth > PvIidRefreshDepth) {
            searchPv(alpha, beta, depth - PvIidRefreshReduction);
            if (node->bestMove) hm = node->bestMove;
        }
    } else {
        int r = searchPv(alpha, beta, depth - PlyUnit);
        if (r > alpha) {
            hmValue = r;
            hm      = node->bestMove;
        } else {
            int  threshold = alpha - PvIidMargin;
            bool found     = searchZw(threshold, depth - PlyUnit, hm | ProbeHash) >= threshold;
            if (!found && depth >= PvIidSecondTryDepth) {
                threshold = alpha - 2 * PvIidMargin;
                found     = searchZw(threshold, depth - PvIidSecondReduction, hm | ProbeHash) >= threshold;
            }
            if (!found && depth >= PvIidThirdTryDepth) {
                threshold = alpha - 4 * PvIidMargin;
                found     = searchZw(threshold, depth - PvIidThirdReduction, hm | ProbeHash) >= threshold;
            }
            if (found) {
                hmValue = threshold;
                hm      = node->bestMove;
            }
        }
    }

    if (moverKingExposed()) return IllegalScore;
    bool inCheck = sideInCheck();
    int  base    = inCheck ? depth : depth - PlyUnit;   // in check every move keeps the full depth
    int  hmExt   = hm ? pvExtension(hm) : 0;
    bool hmValid = hm && moveIsValid(hm);

    // Singular extension, for a hash move that no passed-pawn extension already deepens: verify
    // its value at reduced depth if it fell below alpha, then see whether any other move comes
    // within SingularMargin or DoubleSingularMargin of it.
    int singular = 0;
    if (hmExt <= 1 && depth >= PvSingularDepth && hm && !inCheck && hmValid && hmValue > -MateBound
        && beta > -MateBound && alpha < MateBound) {
        int sd = depth - PvSingularReduction > PvSingularFloorDepth ? depth - PvSingularReduction : PvSingularFloorDepth;
        if (hmValue < alpha) {
            makeMove(hm);
            int r = -searchPv(-beta, -alpha, sd);
            unmakeMove(hm);
            if (r > alpha) hmValue = r;
        }
        if (hmExt == 1)
            singular = singularTest(hmValue - DoubleSingularMargin, sd, hm) < hmValue - DoubleSingularMargin ? 2 : 0;
        else if (singularTest(hmValue - SingularMargin, sd, hm) >= hmValue - SingularMargin)
            singular = 0;
        else
            singular = singularTest(hmValue - DoubleSingularMargin, sd, hm) < hmValue - DoubleSingularMargin ? 2 : 1;
    }

    clearSearchedLine();   // the internal deepening above left its own line here
    int count = 0;
    if (hm) {
        if (!hmValid) {
            node->bestMove = 0;
        } else {
            int cd = base + (hmExt > singular ? hmExt : singular);
            if (cd > depth) cd = depth;
            makeMove(hm);
            int r = fullChild(alpha, beta, cd);
            if (r >= -MateScore) count = 1;
            unmakeMove(hm);
            if (r > alpha) {
                alpha          = r;
                node->bestMove = hm;
                extendSearchedLine(hm);
                if (r >= beta) return cutoff(hm, beta, depth);
            }
        }
    }

    // Principal variation search: the first legal move with the full window, the others with a
    // zero window around alpha first, and with the full window only when they beat it.
    node->stage = inCheck ? GenEvasions : GenCaptures;
    for (Move m; (m = pickMove()) != 0; ) {
        if (m == hm) continue;
        int cd = base + pvExtension(m);
        if (cd > depth) cd = depth;
        makeMove(m);
        count++;
        int r;
        if (count == 1) {
            r = fullChild(alpha, beta, cd);
        } else {
            r = scoutChild(alpha, cd);
            if (r > alpha) r = fullChild(alpha, beta, cd);
        }
        if (r < -MateScore) count--;
        unmakeMove(m);
        if (r > alpha) {
            alpha          = r;
            node->bestMove = m;
            extendSearchedLine(m);
            if (r >= beta) return cutoff(m, beta, depth);
        }
    }

    // No legal move: checkmate or stalemate.
    if (count == 0) {
        int score = inCheck ? ply - MateScore : 0;
        if (score > alpha) {
            alpha = score;
            if (score >= beta) return cutoff(0, beta, depth);
        }
    }

    if (alpha > alpha0) {
        storeLower(node->bestMove, alpha, depth);
        storePv(node->bestMove, alpha, depth);
    }
    storeUpper(alpha, depth);
    return alpha;
}
