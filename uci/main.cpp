// uci/main.cpp: program entry; the start-up order lives in uci/loop
#include "uci/loop.h"

int main() {
    startEngine();
    for (;;) processLine();
}
