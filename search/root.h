// search/root.h: the search driver, the root searches and the root move list
#pragma once
#include "board/position.h"

extern Move       rootBestMove;    // best root move so far; printed as "bestmove"
extern int        rootBestScore;   // its score
extern ScoredMove MultiPvList[MaxMoves];   // holds every root move set-up can produce
extern int        scoreDropped, bestMoveChanged, bestMoveStable, easyMove;

void runSearch();                                  // the driver "go" runs; prints the result, clears searching
int  searchRoot(int alpha, int beta, int depth);   // root score or bound, as searchPv; sorts the root list
int  searchRootMulti(int depth);                   // score of the best of multiPv principal variations
void buildRootList();                              // legal root moves into record 0, hash move first
