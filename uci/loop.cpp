// uci/loop.cpp: start-up; the command handlers are still to come
#include "uci/loop.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "board/attacks.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/hash.h"
#include "uci/build.h"
#include "uci/platform.h"

char inputLine[InputLineSize];

void initEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    usePopcount = cpuHasPopcount();
    hashDate = 1;
    resizeHash(64);
    memset(StateStack, 0, sizeof StateStack);
    initTables();
    initKeys();
    initMaterialTable();
    newGame();
}

void startEngine() {
    initEngine();
    setvbuf(stdout, nullptr, _IONBF, 0);
    prepareInput();
    printf("%s\n\n", EngineName);
}

void processLine() {
    char line[4096];
    if (!fgets(line, sizeof line, stdin)) exit(0);
}
