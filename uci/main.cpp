// uci/main.cpp: program entry; the start-up order lives in uci/startup
#include "uci/loop.h"
#include "uci/startup.h"

int main(int argc, char** argv) {
    if (argc > 1) return runArguments(argc, argv);
    startEngine();
    for (;;) processLine();
}
