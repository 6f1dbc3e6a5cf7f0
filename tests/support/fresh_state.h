// tests/support/fresh_state.h: the current record's incremental fields against a set-up from scratch
#pragma once
#include <gtest/gtest.h>
#include "search/searcher.h"
#include "board/setup.h"

namespace support {

// The current record as set-up computes it from the bare board, given the record's own turn,
// castling rights and e.p. square. One static record: the next call overwrites it.
inline const PositionState& freshState() {
    static PositionState fresh;
    fresh.turn         = pos->current->turn;
    fresh.castleRights = pos->current->castleRights;
    fresh.epSquare     = pos->current->epSquare;
    recomputeState(fresh);
    return fresh;
}

// The keys, material index and piece-square sum make-move carried equal those of fresh, and
// this ply's key history entry is the key. On a failure the message names every field that
// differs, with both values.
inline ::testing::AssertionResult sameIncrementalFields(const PositionState& fresh) {
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    auto compare = [&](const char* field, auto carried, auto computed) {
        if (carried == computed) return;
        if (result) result = ::testing::AssertionFailure();
        result << field << " " << carried << ", fresh " << computed << "; ";
    };
    compare("key", pos->current->key, fresh.key);
    compare("pawnKey", pos->current->pawnKey, fresh.pawnKey);
    compare("materialIndex", pos->current->materialIndex, fresh.materialIndex);
    compare("psqScore", pos->current->psqScore, fresh.psqScore);
    compare("KeyHistory[gamePly]", pos->keyHistory[pos->gamePly], pos->current->key);
    return result;
}

}  // namespace support
