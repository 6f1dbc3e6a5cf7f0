// tests/benchmarks/makemove_bench.cpp: make/unmake pairs per second over a fixed position set
#include <benchmark/benchmark.h>
#include <vector>
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "board/attackmaps.h"
#include "tests/support/eval_positions.h"
#include "uci/startup.h"

namespace {

using namespace support;

constexpr int PositionCount = sizeof EvalFens / sizeof EvalFens[0];

Board                  Boards[PositionCount];
PositionState          States[PositionCount];
std::vector<Move>      Moves[PositionCount];

// Every capture and quiet move of each position, generated once under its own attack maps.
void loadPositions() {
    static bool done = false;
    if (done) return;
    done = true;
    initEngine();
    for (int i = 0; i < PositionCount; i++) {
        setupFromFen(EvalFens[i]);
        pos->current = pos->states;
        refreshAttackMaps();
        ScoredMove* end = generateCaptures(pos->board.bitboards[pos->current->turn ^ 1], pos->current->moves);
        generateQuiets(end);
        for (ScoredMove* m = pos->current->moves; *m; m++) Moves[i].push_back(Move(*m));
        Boards[i] = pos->board;
        States[i] = pos->states[0];
    }
}

// Makes and unmakes every move of one position after another. Each switch of position
// copies the board and the root record back, a small share of a position's pairs.
void makeUnmake(benchmark::State& state) {
    loadPositions();
    const int ply = pos->gamePly;
    int64_t pairs = 0;
    int i = 0;
    for (auto _ : state) {
        pos->board         = Boards[i];
        pos->states[0] = States[i];
        pos->current       = pos->states;
        for (Move m : Moves[i]) {
            makeMove(m);
            benchmark::DoNotOptimize(pos->current->key);
            unmakeMove(m);
        }
        pairs += int64_t(Moves[i].size());
        if (++i == PositionCount) i = 0;
    }
    pos->gamePly = ply;
    state.SetItemsProcessed(pairs);
}

BENCHMARK(makeUnmake);

}  // namespace
