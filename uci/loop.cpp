// uci/loop.cpp: placeholder loop until the command handlers land
#include "uci/loop.h"
#include <cstdio>
#include <cstdlib>
#include "uci/build.h"

void startEngine() {
    printf("%s\n\n", EngineName);
    fflush(stdout);
}

void processLine() {
    char line[4096];
    if (!fgets(line, sizeof line, stdin)) exit(0);
}
