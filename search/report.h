// search/report.h: info lines, the principal variation and the bestmove line
#pragma once
#include "board/types.h"

extern Move PvLine[];

void printInfo(int depth, int alpha, int beta, int score);
void printMultiPv(int depth, int searched);
void printBestMove();
void collectPv();
