// placeholder until the root search lands
#include "search/root.h"

Move       rootBestMove;
int        rootBestScore;
ScoredMove MultiPvList[MaxMoves];
int        scoreDropped, bestMoveChanged, bestMoveStable, easyMove;

void runSearch() {}
int  searchRoot(int alpha, int, int) { return alpha; }
int  searchRootMulti(int) { return 0; }
void buildRootList() {}
