// search/root.h: the search driver, the root searches and the root move list
#pragma once
#include "board/position.h"

extern Move       rootBestMove;
extern int        rootBestScore;
extern ScoredMove MultiPvList[MaxMoves];   // holds every root move set-up can produce
extern int        scoreDropped, bestMoveChanged, bestMoveStable, easyMove;

void runSearch();
int  searchRoot(int alpha, int beta, int depth);
int  searchRootMulti(int depth);
void buildRootList();
