// search/evasions.h: the move loop of a zero-window node in check, above or below the horizon
#pragma once
#include "board/makemove.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "search/picker.h"
#include "search/margins.h"
#include "search/node.h"

// Searches the hash move hm (when valid) and then every other evasion, each with
// Child(1 - beta, childDepth, ChildFlags), and returns beta at the first fail high; otherwise
// stores the fail low and returns beta - 1. Nothing is pruned, and without a legal evasion the
// node simply fails low. A template, so that each caller's child call is inlined into its loop.
template <int (*Child)(int, int, int)>
inline int searchEvasionMoves(int beta, int depth, int childDepth, Move hm) {
    if (hm) {
        if (!moveIsValid(hm)) {
            pos->current->bestMove = 0;
        } else {
            makeMove(hm);
            int r = -Child(1 - beta, childDepth, ChildFlags);
            unmakeMove(hm);
            if (r >= beta) {
                storeFailHigh(hm, beta, depth);
                return beta;
            }
        }
    }

    generateEvasions(pos->current->moves);
    for (ScoredMove* p = pos->current->moves; *p; p++) {
        Move m = Move(pickBest(p));
        if (m == hm) continue;
        makeMove(m);
        int r = -Child(1 - beta, childDepth, ChildFlags);
        unmakeMove(m);
        if (r >= beta) return storeCutoff(m, beta, depth);
    }

    storeFailLow(beta, depth);
    return beta - 1;
}
