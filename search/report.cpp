// placeholder until reporting lands
#include "search/report.h"
#include "board/position.h"

Move PvLine[MaxPly + 1];

void printInfo(int, int, int, int) {}
void printMultiPv(int, int) {}
void printBestMove() {}
void collectPv() {}
