// search/root.h: the search driver, the root searches and the root move list
#pragma once
#include "board/worker.h"
#include "search/control.h"   // rootResult, the record the driver fills

void runSearch();                                  // the driver "go" runs; prints the result, clears searching
int  searchRoot(int alpha, int beta, int depth);   // root score or bound, as searchPv; sorts the root list
int  searchRootMulti(int depth);                   // score of the best of multiPv principal variations
void buildRootList();                              // legal root moves into record 0, hash move first
