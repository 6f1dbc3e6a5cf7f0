// search/zerowindow.cpp: the zero-window (scout) searches, the singular test and the threat test
#include "search/zerowindow.h"
#include <cassert>
#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "board/attackmaps.h"
#include "search/control.h"
#include "search/evasions.h"
#include "search/picker.h"
#include "search/quiesce.h"
#include "search/margins.h"
#include "search/node.h"

static inline int child(int beta, int depth, int flags);
static int        cutoff(Move m, int beta, int depth, bool quietStage);
static inline bool hasPieces();

// A child above the horizon gets the full search, one at or below it the quiescence search.
static inline int child(int beta, int depth, int flags) {
    return depth > Horizon ? searchZw(beta, depth, flags) : quiesce(beta, depth, flags);
}

// A fail high: the bound and the refuting move go to the table and to the ordering memories.
static int cutoff(Move m, int beta, int depth, bool quietStage) {
    storeCutoff(m, beta, depth);
    creditCutoff(m, quietStage);
    return beta;
}

// Some knight, bishop, rook or queen on the board (the material phase is not zero): without
// one, zugzwang is common enough that passing proves nothing.
static inline bool hasPieces() {
    const Board& board = pos->board;
    Bitboard kingsAndPawns = board.bitboards[WhitePawn] | board.bitboards[BlackPawn]
                           | board.bitboards[WhiteKing] | board.bitboards[BlackKing];
    return (occupancy() & ~kingsAndPawns) != 0;
}

int lateMoveReduction(int depth, int count) {
    assert(count >= 1);
    int log2Count = 31 - __builtin_clz(unsigned(count));
    if (depth > FullReductionDepth) return log2Count;
    int r = FullReductionDepth - depth < log2Count ? FullReductionDepth - depth : log2Count;
    return r > MinLateReduction ? r : MinLateReduction;
}

int searchZw(int beta, int depth, int flags) {
    const Board& board = pos->board;
    pollWhenDue();
    int value;
    if (prologueFlags(beta, flags, &value)) return value;

    PositionState* node = pos->current;
    HashHint hash = { Move(flags & HintMask), -MateScore, 0 };
    node->bestMove = hash.move;
    if (((flags & ProbeHash) || depth > ZwProbeAlwaysDepth) && probeEndsNode(beta, depth, true, &hash, &value)) return value;
    Move hm        = hash.move;
    int  hmValue   = hash.value;
    int  hmDepth   = hash.depth;
    if (flags & NeedEval) evaluate();
    if (moverKingExposed()) return IllegalScore;
    bool notMate = beta >= -NotMateLimit && beta <= NotMateLimit;

    // Internal iterative deepening: without a hash move that is deep and good enough, a shallower
    // search of this node finds one, first against beta, then (outside mate windows) a little
    // below it, which still names a move that nearly holds.
    if (depth > ZwIidDepth && !(hm && hmDepth >= depth - HashMoveDepthSlack && hmValue >= beta - ZwIidMargin)) {
        if (searchZw(beta, depth - ZwIidReduction, hm | ProbeHash) >= beta) {
            hmValue = beta;
            hm      = node->bestMove;
            hmDepth = depth - ZwIidReduction;
        } else if (notMate && searchZw(beta - ZwIidMargin, depth - ZwIidReduction, hm | ProbeHash) >= beta - ZwIidMargin) {
            hmValue = beta - ZwIidMargin;
            hm      = node->bestMove;
            hmDepth = depth - ZwIidReduction;
        }
    }

    if (sideInCheck()) return searchEvasions(beta, depth, hm);

    // Static pruning. Near the horizon a score far below beta hands the node to the quiescence
    // search (razoring) and a score far above it is trusted as a fail high.
    int score  = node->score;
    int margin = StaticMarginStep * (depth > Horizon ? depth - Horizon : 0) + StaticMarginBase;
    if (notMate) {
        if (depth <= RazorDepth) {
            if (score + margin < beta) return quiesce(beta, RazorQuiesceDepth, hm | ProbeHash);
            if (score >= beta + margin) return beta;
        } else if (depth <= StaticCutDepth) {
            if (score >= beta + 2 * margin) return beta;
        }
    }

    // Null move. If handing the opponent a free move still fails high, a real move will too. When
    // it does not, the opponent's refutation names the piece it attacks: the threat.
    Bitboard threat = 0;
    if ((score > beta + NullMoveMargin || (depth > EagerNullMoveDepth && (score >= beta || hmValue >= beta))) && notMate
        && !(flags & NoNull) && hasPieces()) {
        makeNullMove();
        int r = -child(1 - beta, depth - NullMoveReduction, NoNull | NeedEval | ProbeHash);
        unmakeNullMove();
        if (r >= beta) {
            storeFailHigh(0, beta, depth);
            return beta;
        }
        Move reply = (node + 1)->bestMove;
        if (reply && board.squares[moveTo(reply)] != Empty) threat = squareBit(moveTo(reply));
    }

    // Singular extension: when every other move falls clearly short of the hash move's bound, the
    // hash move is the only one that holds and earns a deeper search.
    bool hmValid = hm && moveIsValid(hm);
    int  hp      = hm && touchesPasser(hm);
    int  ext     = 0;
    if (depth >= ZwSingularDepth && hm && hmDepth >= depth - HashMoveDepthSlack && hmValid && hmValue >= -NotMateLimit && notMate) {
        int half = (depth - ZwSingularBase) / 2;
        int sd   = depth - (half < SingularMaxReduction ? half : int(SingularMaxReduction));
        if (!hp) {
            if (singularTest(hmValue - SingularMargin, sd, hm) < hmValue - SingularMargin) {
                ext = 1;
                if (singularTest(hmValue - DoubleSingularMargin, sd, hm) < hmValue - DoubleSingularMargin) ext = 2;
            }
        } else {
            ext = singularTest(hmValue - DoubleSingularMargin, sd, hm) < hmValue - DoubleSingularMargin ? 2 : 0;
        }
    }

    int count = 0;
    if (hm) {
        if (!hmValid) {
            node->bestMove = 0;
        } else {
            int cd = depth - PlyUnit + (ext > hp ? ext : hp);
            makeMove(hm);
            int r = cd > Horizon ? -searchZw(1 - beta, cd, ChildFlags | (hmValue >= beta ? NoNull : 0))
                                 : -quiesce(1 - beta, cd, ChildFlags);
            if (r >= -MateScore) count = 1;
            unmakeMove(hm);
            if (r >= beta) return cutoff(hm, beta, depth, false);
        }
    }

    // Futility mode: far below beta only captures of pieces that could close the gap, and
    // checks, are searched. Such a node never claims stalemate (count starts at 1).
    node->stage = GenCaptures;
    if (notMate && depth <= FutilityDepth && score + margin < beta) {
        int them             = node->turn ^ 1;
        node->stage          = GenTargetCaptures;
        count                = 1;
        node->captureTargets = board.bitboards[them];
        if (depth <= FutilityPawnsDepth && score + FutilityPawnsStep * (depth - Horizon) + FutilityPawnsBase < beta) {
            node->captureTargets ^= board.bitboards[WhitePawn + them];
            if (depth <= FutilityMinorsDepth && score + FutilityMinorsStep * (depth - Horizon) + FutilityMinorsBase < beta)
                node->captureTargets ^= board.bitboards[WhiteKnight + them]
                                      | board.bitboards[WhiteLightBishop + them]
                                      | board.bitboards[WhiteDarkBishop + them];
        }
    }

    int pruneCount = depth - LatePruneDepthOffset > LatePruneMinCount ? depth - LatePruneDepthOffset : LatePruneMinCount;
    for (Move m; (m = pickMove()) != 0; ) {
        if (m == hm) continue;
        prefetchChild(m);
        count++;
        bool passer = touchesPasser(m);
        bool check  = givesCheck(m);
        bool quiet  = node->stage == Quiets && !passer && !check;
        // Late-move pruning: near the horizon, late quiet moves that neither check, nor push a
        // passer, nor meet the null move's threat are not searched at all.
        if (quiet && depth <= LateMovePruningDepth && count > pruneCount && !threatAnswer(m, threat)) continue;
        int e = depth - PlyUnit;
        int f = e + passer;
        makeMove(m);
        // Late-move reduction, logarithmic in the move number, re-searched at full depth on a
        // fail high.
        if (quiet && depth >= LateMoveReductionDepth && count > LateReductionMinCount) f = depth - lateMoveReduction(depth, count) - PlyUnit;
        int r = -child(1 - beta, f, ChildFlags);
        if (r >= beta && f < e) r = -child(1 - beta, e, pos->current->bestMove | CheckDraw | NeedEval);
        unmakeMove(m);
        if (r >= beta) return cutoff(m, beta, depth, node->stage == Quiets);
        if (r < -MateScore) count--;
    }

    // Without any legal move and not in check the side is stalemated: 0 reaches every beta <= 0.
    if (count == 0 && beta <= 0) return cutoff(0, beta, depth, false);
    storeFailLow(beta, depth);
    return beta - 1;
}

// In check every evasion is searched at the node's own depth (the check extends the line) and
// nothing is pruned. Without a legal evasion the node fails low.
int searchEvasions(int beta, int depth, int flags) {
    int  value;
    Move hm;
    if (enterNodeZw(beta, depth, flags, true, &hm, &value)) return value;
    if (flags & NeedEval) refreshAttackMaps();
    if (moverKingExposed()) return IllegalScore;
    return searchEvasionMoves<child>(beta, depth, depth, hm);
}

int singularTest(int beta, int depth, Move excluded) {
    pos->current->stage = sideInCheck() ? GenEvasions : GenCaptures;
    for (Move m; (m = pickMove()) != 0; ) {
        if (m == excluded) continue;
        makeMove(m);
        int r = -child(1 - beta, depth, ChildFlags);
        unmakeMove(m);
        if (r >= beta) return beta;
    }
    return beta - 1;
}

// A quiet move meets the threat on square s when it moves the threatened piece away or brings a
// new defender to it: a pawn or knight that attacks s from its destination, or a slider that
// lands on a line through s with only empty squares between and did not defend s already.
bool threatAnswer(Move move, Bitboard threat) {
    if (!threat) return false;
    int s    = lsb(threat);
    int from = moveFrom(move);
    if (from == s) return true;
    int piece = pos->board.squares[from];
    int to    = moveTo(move);
    if (piece >= WhiteKing) return false;
    if (piece < WhiteKnight) return (PawnAttacks[pos->current->turn][to] & threat) != 0;
    if (piece < WhiteLightBishop) return (KnightAttacks[to] & threat) != 0;
    Bitboard segment = Between[s][to];
    Bitboard lines   = piece < WhiteRook ? BishopLines[s] : piece < WhiteQueen ? RookLines[s] : ~Bitboard(0);
    if (!(segment & lines)) return false;
    if (pos->current->attacks[from] & threat) return false;
    return (segment & occupancy()) == 0;
}
