// tools/eval.cpp: the static evaluation of a FEN
#include <cstdio>
#include <cstring>
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "tools/commands.h"
#include "uci/inspect.h"
#include "uci/startup.h"

// Returns the exit status 2 itself, so a caller can report a problem and leave in one statement.
static int usage(const char* problem) {
    fprintf(stderr, "eval: %s\nusage: vesk-tool eval [--favor white|none|black] [--space] [--portable] [--verbose] FEN\n",
            problem);
    return 2;
}

int evalCommand(int argc, char** argv) {
    bool verbose = false;
    int  newFavor = 0;
    bool space = false, portable = false;
    int  i = 0;
    // Parsing starts at argv[0] and stops at the first argument without two leading dashes, so a
    // lone "-" field of a FEN is no switch.
    for (; i < argc && !strncmp(argv[i], "--", 2); i++) {
        if (!strcmp(argv[i], "--verbose"))       verbose = true;
        else if (!strcmp(argv[i], "--space"))    space = true;
        else if (!strcmp(argv[i], "--portable")) portable = true;
        else if (!strcmp(argv[i], "--favor") && i + 1 < argc) {
            const char* side = argv[++i];
            if (!strcmp(side, "white"))      newFavor = 1;
            else if (!strcmp(side, "none"))  newFavor = 0;
            else if (!strcmp(side, "black")) newFavor = -1;
            else return usage("--favor takes white, none or black");
        } else
            return usage("unknown switch");
    }
    if (i == argc) return usage("no FEN given");

    // The FEN may come as one argument or as its six words.
    char fen[512] = "";
    size_t length = 0;
    for (; i < argc; i++) {
        size_t n = strlen(argv[i]);
        // The 2 covers the joining space and the terminating null: at length 500 a word of 10 just
        // fits, filling all 512 bytes.
        if (length + n + 2 > sizeof fen) return usage("FEN too long");
        if (length) fen[length++] = ' ';
        // Copying n + 1 bytes keeps the text terminated after each word; the next word's space
        // overwrites that null.
        memcpy(fen + length, argv[i], n + 1);
        length += n;
    }

    initEngine();
    evalOptions.favor           = newFavor;
    evalOptions.spaceEvaluation = space;
    // Without --portable, usePopcount stays as initEngine left it.
    if (portable) usePopcount = false;
    if (!setupFromFen(fen)) {
        fprintf(stderr, "eval: position rejected: %s\n", fen);
        return 2;
    }

    printEvaluation(verbose);
    return 0;
}
