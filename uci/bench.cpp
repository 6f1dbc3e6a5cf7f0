// uci/bench.cpp: "bench" searches ten fixed middlegame positions to one depth and prints
// node counts and speed. Its final node count is the engine's signature: no clock can
// end these searches, so it is the same on every machine and in every build.
#include "uci/bench.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include "base/platform.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/pvsearch.h"
#include "search/values.h"
#include "uci/session.h"
#include "uci/words.h"

static const char* const BenchPositions[10] = {
    "2b1rrk1/2q1n1bp/3p2p1/1pnPpp2/p1p1P2N/P1P1BN1P/1PB1QPP1/3RR1K1 w - f6 0 21",
    "5r2/6kr/3p4/1p6/p2qp1P1/P1P2p1P/1P5R/4R1K1 w - - 0 47",
    "r1b2rk1/2qnppbp/2np2p1/ppp5/3PP3/P1P1BN1P/1PBN1PP1/R2Q1RK1 b - - 0 12",
    "r2n1rk1/1bq2pbp/3p2p1/p1pp2Bn/PpP1P3/5N1P/RPB2PP1/1N1QR1K1 w - - 0 18",
    "3rk3/1pqbbpp1/2p1p2r/4Nn2/p2P1P2/P2B1Qp1/1PP2B2/1K2R2R w - - 0 23",
    "4rbk1/5pp1/6qp/2pn4/1p1P4/2P3P1/1P1B1P1P/R2Q1NK1 w - - 0 31",
    "4rbk1/R4pp1/4n2p/8/3B2Q1/1qP3P1/5P1P/5NK1 w - - 0 41",
    "2r4k/q6p/3p1rp1/p2Bp3/8/1PPQbPP1/2R3KP/3R4 b - - 0 32",
    "1rbq1r1k/5p1p/2np2p1/p2N4/R1B1PP1b/1PP1N3/8/3QK2R w K - 0 22",
    "1r2r2k/4Npbp/p2pb3/q3p2Q/1nB1Pp2/NP6/P4PPP/2R2RK1 w - - 0 21",
};

// The number starts right after "bench" and one separator; anything that is no number
// reads as 0 and so asks for the smallest depth.
int benchmarkDepth(const char* line) {
    int depth = strlen(line) >= 6 ? readNumber(line + 6) : 0;
    return depth < MinBenchDepth ? MinBenchDepth : depth > MaxBenchDepth ? MaxBenchDepth : depth;
}

void runBenchmark(const char* line) {
    const int depth = PlyUnit * benchmarkDepth(line) + Horizon;

    // Every search here starts from the same tables and without limits: besides the
    // new-game reset, the PV hash and the records below the root are cleared, which earlier
    // searches of this run would otherwise leave behind and which the node counts depend on.
    newGame();
    clearPvHash();
    clearPlies();

    // The input poll still runs inside these searches: "isready" is answered, "quit" and
    // the end of input end the program once the benchmark is done, and "stop" ends the
    // benchmark (the lines printed so far stand, the position being searched is left as the
    // root); the loop ignores everything else while the count runs.
    uint32_t start = tickCount();
    cells->nodes  = 0;
    auto positions = [depth, start] {
        for (int i = 0; i < 10; i++) {
            setupFromFen(BenchPositions[i]);
            saveRoot();
            searchPv(-MateScore, MateScore, depth);
            printf("Positions parsed: %d, nodes = %" PRIu64 "\n", i + 1, cells->nodes);
            hashDate++;
        }
        uint32_t elapsed = tickCount() - start;
        uint64_t nps     = elapsed ? cells->nodes * 1000 / elapsed : 0;
        printf("\nBenchmark: depth = %d\n", iterationOf(depth));
        printf("nodes = %" PRIu64 ", time = %fs, nps = %" PRIu64 "\n", cells->nodes, elapsed * 0.001, nps);
        fflush(stdout);
    };
    runOnRoot(LoopMode::Benchmark, positions);
}
