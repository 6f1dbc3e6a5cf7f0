// search/picker.cpp: the staged move picker, the killers and the history credit
#include "search/picker.h"
#include <cassert>
#include "board/history.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "search/searcher.h"

static ScoredMove* partitionCaptures(ScoredMove* first, ScoredMove* end);
static bool        killerServable(Move killer);
static bool        quietMove(Move move);
static void        creditTry(uint16_t* cell, unsigned amount);
static Move        serve(PositionState* node);

// Selection sort done lazily: the best remaining entry is swapped to the front only when
// asked for, so a node that cuts off early never sorts the rest. Signed comparison: the key
// decides, then the larger move code. Each call serves the maximum of what is left, so the
// order of the entries behind it does not matter.
ScoredMove pickBest(ScoredMove* position) {
    ScoredMove* best = position;
    for (ScoredMove* later = position + 1; *later; later++)
        if (*later > *best) best = later;
    ScoredMove chosen = *best;
    *best             = *position;
    *position         = chosen;
    return chosen;
}

static Move serve(PositionState* node) { return Move(pickBest(node->nextMove++)); }

// Losing captures go to the front, where they wait for the last stage while the quiet moves
// are generated over the good ones already served; returns the first good capture.
static ScoredMove* partitionCaptures(ScoredMove* first, ScoredMove* end) {
    ScoredMove* front = first;
    for (ScoredMove* back = end; back != front; ) {
        if (seeNotLosing(Move(back[-1]))) {
            back--;
        } else {
            ScoredMove swap = *front;
            *front          = back[-1];
            back[-1]        = swap;
            front++;
        }
    }
    return front;
}

// Killers are quiet moves that refuted a sibling; they must still be pseudo-legal here, and
// a killer that has turned into a capture was already offered among the captures.
static bool killerServable(Move killer) {
    return killer && !pos->board.squares[moveTo(killer)] && !isPromotion(killer) && moveFlags(killer) != MoveEnPassant
        && moveIsValid(killer);
}

Move pickMove() {
    const Board& board = pos->board;
    PositionState* node = pos->current;
    for (;;) {
        switch (node->stage) {
        case GenCaptures: {
            ScoredMove* end     = generateCaptures(board.bitboards[node->turn ^ 1], node->moves);
            node->badCaptureEnd = node->nextMove = partitionCaptures(node->moves, end);
            node->stage         = GoodCaptures;
            break;
        }
        case GoodCaptures:
            if (*node->nextMove) return serve(node);
            node->stage = FirstKiller;
            break;
        case FirstKiller:
            node->stage = SecondKiller;
            if (killerServable(node->killers[0])) return node->killers[0];
            break;
        case SecondKiller:
            node->stage = GenQuiets;
            if (killerServable(node->killers[1])) return node->killers[1];
            break;
        case GenQuiets:
            generateQuiets(node->badCaptureEnd);
            node->nextMove = node->badCaptureEnd;
            node->stage    = Quiets;
            break;
        case Quiets:
            // Killers stay in the list so that a cut-off credits them a try; they are
            // never served twice.
            while (*node->nextMove) {
                Move move = serve(node);
                if (move != node->killers[0] && move != node->killers[1]) return move;
            }
            node->stage = PrepareBadCaptures;
            break;
        case PrepareBadCaptures:
            *node->badCaptureEnd = 0;
            node->nextMove       = node->moves;
            node->stage          = BadCaptures;
            break;
        case BadCaptures:
            return *node->nextMove ? serve(node) : 0;
        case GenEvasions:
            generateEvasions(node->moves);
            node->nextMove = node->moves;
            node->stage    = Evasions;
            break;
        case Evasions:
            return *node->nextMove ? serve(node) : 0;
        case GenTargetCaptures:
            generateCaptures(node->captureTargets, node->moves);
            node->nextMove = node->moves;
            node->stage    = TargetCaptures;
            break;
        case TargetCaptures:
            if (*node->nextMove) return serve(node);
            node->stage = GenChecks;
            break;
        case GenChecks:
            generateChecks(board.bitboards[node->turn ^ 1] ^ node->captureTargets, node->moves);
            node->nextMove = node->moves;
            node->stage    = Checks;
            break;
        case Checks:
            return *node->nextMove ? serve(node) : 0;
        default:
            assert(false);
            return 0;
        }
    }
}

// Killers and history remember quiet moves only: captures and promotions are ordered by
// their own keys. Castling counts as quiet.
static bool quietMove(Move move) {
    return move && !pos->board.squares[moveTo(move)] && !(move & (MoveEnPassant | MovePromotionBits));
}

// A cell counts tries in its low byte and cut-offs in its high byte; both halve before the
// try counter would pass 255, so old results fade and the low byte never reaches 0.
static void creditTry(uint16_t* cell, unsigned amount) {
    if ((*cell & 0xFF) == 255) *cell = uint16_t((*cell >> 1) & 0x7F7F);
    *cell = uint16_t(*cell + amount);
}

void recordKiller(Move move) {
    if (!quietMove(move)) return;
    uint16_t* killers = pos->current->killers;
    if (killers[0] != move) {
        killers[1] = killers[0];
        killers[0] = move;
    }
}

void resetHistory() {
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) cells->history[p][s] = 1;
}

void creditCutoff(Move move, bool quietStageActive) {
    const Board& board = pos->board;
    if (!quietMove(move)) return;
    recordKiller(move);
    creditTry(&cells->history[board.squares[moveFrom(move)]][moveTo(move)], 0x101);
    if (!quietStageActive) return;

    // The quiet moves served before the cut-off (pruned ones and skipped killers included)
    // were tried and failed.
    PositionState* node = pos->current;
    for (ScoredMove* entry = node->badCaptureEnd; entry < node->nextMove; entry++) {
        Move tried = Move(*entry);
        if (tried == move) break;
        creditTry(&cells->history[board.squares[moveFrom(tried)]][moveTo(tried)], 1);
    }
}
