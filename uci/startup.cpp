// uci/startup.cpp: start-up and the test reset
#include "uci/startup.h"
#include <cstdio>
#include <cstring>
#include "base/build.h"
#include "base/memory.h"
#include "base/platform.h"
#include "board/attacks.h"
#include "board/history.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/picker.h"
#include "uci/loop.h"
#include "uci/options.h"
#include "uci/session.h"

// Start-up: every module's set-up, in the order they depend on each other. The processor
// queries pick the evaluation build and (32-bit) the prefetch; the option table's defaults
// allocate the transposition table; the geometry tables come before everything that reads
// them; the new game sets up the start position, which needs the keys, the piece-square
// values and the hash table. Each step runs once per process.
void initEngine() {
    static bool done = false;
    if (done) return;
    done        = true;
    usePopcount = cpuHasPopcount();
    usePrefetch = cpuHasPrefetch();
    resetSearchControl(ControlReset::StartUp);
    resetOptions();
    hashDate = 1;
    // The two fixed hash tables are read at random like the transposition table; they must
    // be given large pages before their first write.
    adviseLargePages(cells->pawnHash, sizeof cells->pawnHash);
    adviseLargePages(PvHash, sizeof PvHash);
    // Written once now, so that their pages are mapped before the first search: faulted in
    // by the search's own probes they cost the first move of a game several milliseconds.
    resetSearcher(searcher);
    clearPvHash();
    initTables();
    initEvalTables();
    initFenCodes();
    initKeys();
    initMaterialTable();
    newGame();
}

// Everything a session can change goes back to its start-up value; the constant tables
// are filled once and kept. After the option defaults the table shrinks to the smallest
// size, which keeps the reset cheap for a fuzzer that runs thousands of sessions, and only
// a resize or a clear can change what a search sees. Output and input are left as the harness set them up, apart
// from what the input layer still holds of the last session.
void resetEngineForTest() {
    initEngine();
    resetSearchControl(ControlReset::StartUp);
    resetOptions();
    resetCommandLoop();
    session  = Session();
    hashDate = 1;
    resetSearcher(searcher);
    resizeHash(MinHashMb);   // newGame clears it, whether it could be resized or not
    clearPvHash();
    newGame();
    prepareInput();
}

void startEngine() {
    initEngine();
    setvbuf(stdout, nullptr, _IONBF, 0);
    fflush(nullptr);
    prepareOutput();
    prepareInput();
    printf("%s\n\n", EngineName);
}
