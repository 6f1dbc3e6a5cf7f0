// search/rules.cpp: the node value at the fifty-move limit, and the checkmate test behind it
#include "search/rules.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/attackmaps.h"
#include "search/values.h"

static bool hasLegalEvasion();

int fiftyMoveScore() {
    refreshAttackMaps();
    if (moverKingExposed()) return IllegalScore;
    return sideIsMated() ? currentPly() - MateScore : 0;
}

bool sideIsMated() {
    refreshAttackMaps();
    return sideInCheck() && !hasLegalEvasion();
}

// Needs the node's attack maps. The list is a local one: the node's own may be the root's.
static bool hasLegalEvasion() {
    ScoredMove list[MaxMoves];
    generateEvasions(list);
    for (const ScoredMove* entry = list; *entry; entry++) {
        Move move = Move(*entry);
        makeMove(move);
        refreshAttackMaps();
        bool legal = !moverKingExposed();
        unmakeMove(move);
        if (legal) return true;
    }
    return false;
}
