// uci/args.cpp: the command line. Without arguments the engine speaks UCI; the few
// arguments below serve scripts and testing frameworks and never read standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "base/build.h"
#include "base/platform.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "uci/bench.h"
#include "uci/session.h"
#include "uci/startup.h"

static const char* buildName() {
    if (BasicBuild) return "32-bit basic";
    return sizeof(void*) == 8 ? "64-bit" : "32-bit";
}

static bool allDigits(const char* text) {
    if (!*text || strlen(text) > 3) return false;
    for (; *text; text++)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// "bench [depth]" runs exactly what the "bench" command runs, with the input shut out, so
// that it works with standard input closed, at its end, or on a terminal. A depth out of
// the benchmark's range runs at the nearest end of it, which one line on the error output
// says; the standard output is what the command prints.
static int benchFromCommandLine(const char* program, const char* depth) {
    char line[16];
    snprintf(line, sizeof line, "bench %s", depth ? depth : "");
    const int searched = benchmarkDepth(line);
    if (depth && atoi(depth) != searched)
        fprintf(stderr, "%s: bench depth %d is out of its range (%d to %d): running at depth %d\n", program,
                atoi(depth), MinBenchDepth, MaxBenchDepth, searched);
    initEngine();
    setvbuf(stdout, nullptr, _IONBF, 0);
    session.inputShut = true;
    runBenchmark(line);
    return 0;
}

int runArguments(int argc, char** argv) {
    const char* first = argv[1];
    if (!strcmp(first, "bench") && (argc == 2 || (argc == 3 && allDigits(argv[2]))))
        return benchFromCommandLine(argv[0], argc == 3 ? argv[2] : nullptr);
    if (argc == 2 && !strcmp(first, "--version")) {
        printf("%s, %s build, popcount %s\n", EngineName, buildName(),
               cpuHasPopcount() ? "in use" : "not in use");
        return 0;
    }
    if (argc == 2 && (!strcmp(first, "--help") || !strcmp(first, "-h"))) {
        printf("usage: %s              the UCI engine, on standard input and output\n"
               "       %s bench [depth] the benchmark (depth 5 to 32, default 5), then exit\n"
               "       %s --version     name, version and build\n"
               "       %s --help        this text\n",
               argv[0], argv[0], argv[0], argv[0]);
        return 0;
    }
    // The argument to name is the first one the command cannot take: a known command
    // refuses what follows it, anything else is refused itself.
    int bad = 1;
    if (!strcmp(first, "bench")) bad = allDigits(argv[2]) ? 3 : 2;
    else if (!strcmp(first, "--version") || !strcmp(first, "--help") || !strcmp(first, "-h")) bad = 2;
    fprintf(stderr, "%s: unexpected argument '%s' (try --help)\n", argv[0], argv[bad]);
    return 2;
}
