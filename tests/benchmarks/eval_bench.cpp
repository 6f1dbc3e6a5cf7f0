// tests/benchmarks/eval_bench.cpp: evaluations per second over a fixed position set
#include <benchmark/benchmark.h>
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "tests/support/eval_positions.h"
#include "tests/support/processor.h"
#include "uci/startup.h"

namespace {

using namespace support;

constexpr int PositionCount = sizeof EvalFens / sizeof EvalFens[0];

Board         Boards[PositionCount];
PositionState States[PositionCount];

void loadPositions() {
    static bool done = false;
    if (done) return;
    done = true;
    initEngine();
    for (int i = 0; i < PositionCount; i++) {
        setupFromFen(EvalFens[i]);
        Boards[i] = pos->board;
        States[i] = pos->states[0];
    }
}

// Cycles through the set, forcing a full evaluation each time; with a cold pawn hash the
// position's pawn slot is invalidated first, so the pawn structure is evaluated too.
void evaluations(benchmark::State& state, void (*build)(), bool coldPawns) {
    loadPositions();
    if (build == evaluatePopcount && !processorHasPopcount()) {
        state.SkipWithError("no population-count instruction");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        pos->board   = Boards[i];
        pos->current = &States[i];
        pos->current->evalKey = 0;
        if (coldPawns) pawnEntryFor(pos->current->pawnKey)->key ^= 1;
        build();
        benchmark::DoNotOptimize(pos->current->score);
        if (++i == PositionCount) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    pos->current = pos->states;
}

BENCHMARK_CAPTURE(evaluations, popcount_warm, evaluatePopcount, false);
BENCHMARK_CAPTURE(evaluations, portable_warm, evaluatePortable, false);
BENCHMARK_CAPTURE(evaluations, popcount_cold, evaluatePopcount, true);
BENCHMARK_CAPTURE(evaluations, portable_cold, evaluatePortable, true);

}  // namespace
