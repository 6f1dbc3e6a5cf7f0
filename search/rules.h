// search/rules.h: the rules that end a game, as the search and the printed line apply them
#pragma once
#include "search/searcher.h"

// A position whose half-move clock has reached this is drawn, unless the side to move is
// checkmated: the move that completes the hundredth half move may still mate.
constexpr int FiftyMoveLimit = 100;

// True when the current position repeats one since the last irreversible move. One earlier
// occurrence is enough, since the side that could repeat can repeat again. gamePly bounds the
// walk too, so a key history that was cut short is never read before index 0.
inline bool repeatsEarlier() {
    int fifty = pos->current->fifty;
    int reach = fifty < pos->gamePly ? fifty : pos->gamePly;
    for (int i = 4; i <= reach; i += 2)
        if (pos->keyHistory[pos->gamePly - i] == pos->current->key) return true;
    return false;
}

// The value of a node whose clock has reached FiftyMoveLimit: 0, the mated score when the side
// to move has no legal move out of check, or IllegalScore when the move into the node left the
// mover's king attacked (legality is decided after the move, and this node ends before the
// search's own test).
int fiftyMoveScore();

// True when the side to move is in check and has no legal move. Fills the node's attack maps.
bool sideIsMated();
