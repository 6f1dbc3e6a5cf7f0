// tools/perft.cpp: leaf counts of the legal move tree
//
// The counting itself is the engine's (uci/inspect.cpp), shared with its "go perft".
#include "tools/commands.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "board/castling.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "board/attackmaps.h"
#include "search/control.h"
#include "uci/inspect.h"
#include "uci/startup.h"

// Reads "[--chess960] DEPTH FEN..." and sets the position up; the FEN is the remaining words
// joined by spaces. Prints the reason and returns -1 when the arguments do not make a position.
static int parseArguments(int argc, char** argv, int minDepth) {
    const bool variant = argc > 0 && !strcmp(argv[0], "--chess960");
    if (variant) argc--, argv++;
    if (argc < 2) {
        fprintf(stderr, "need a depth and a FEN\n");
        return -1;
    }
    char* end;
    long depth = strtol(argv[0], &end, 10);
    if (end == argv[0] || *end || depth < minDepth || depth > MaxPerftDepth) {
        fprintf(stderr, "depth must be a number from %d to %d\n", minDepth, MaxPerftDepth);
        return -1;
    }
    static char fen[4096];
    size_t length = 0;
    for (int i = 1; i < argc; ++i) {
        size_t word = strlen(argv[i]);
        if (length + word + 2 > sizeof fen) {
            fprintf(stderr, "FEN too long\n");
            return -1;
        }
        if (i > 1) fen[length++] = ' ';
        memcpy(fen + length, argv[i], word);
        length += word;
    }
    fen[length] = 0;
    initEngine();
    pos->chess960 = chess960Setting = variant;   // the castling field and the move text of Chess960
    searcher->pollDue = UINT64_MAX;   // the tool reads no input while it counts
    if (!setupFromFen(fen)) {
        fprintf(stderr, "not a playable position: %s\n", fen);
        return -1;
    }
    refreshAttackMaps();
    return int(depth);
}

int perftCommand(int argc, char** argv) {
    int depth = parseArguments(argc, argv, 0);
    if (depth < 0) return 2;
    printf("%llu\n", (unsigned long long)perft(depth));
    return 0;
}

int divideCommand(int argc, char** argv) {
    int depth = parseArguments(argc, argv, 1);
    if (depth < 0) return 2;
    uint64_t total = printDivide(depth);
    printf("total: %llu\n", (unsigned long long)total);
    return 0;
}
