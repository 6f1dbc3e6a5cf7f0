// tools/vesk-tool.cpp: developer tool, linked against the engine's own core library
#include <cstdio>
#include <cstring>
#include "tools/commands.h"

// Runs the subcommand named by the first argument and exits with its status; a missing or unknown
// name prints the usage and gives 2.
int main(int argc, char** argv) {
    if (argc >= 2) {
        // Skipping two entries makes argv[0] the subcommand's first real argument, not a program
        // name.
        if (!strcmp(argv[1], "perft"))  return perftCommand(argc - 2, argv + 2);
        if (!strcmp(argv[1], "divide")) return divideCommand(argc - 2, argv + 2);
        if (!strcmp(argv[1], "eval"))   return evalCommand(argc - 2, argv + 2);
        if (!strcmp(argv[1], "pvcheck")) return pvcheckCommand(argc - 2, argv + 2);
    }
    fprintf(stderr, "usage: vesk-tool perft [--chess960] DEPTH FEN | divide [--chess960] DEPTH FEN | eval [--favor white|none|black] [--space] [--portable] [--verbose] FEN | pvcheck < LOG\n");
    return 2;
}
