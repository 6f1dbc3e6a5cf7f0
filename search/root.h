// search/root.h: the search driver, the root searches and the root move list
#pragma once
#include "search/searcher.h"
#include "search/control.h"   // GoLimits, and rootResult, the record the driver fills

// What a "go" asks of the driver (uci/go parses it from the line).
struct SearchRequest {
    GoLimits limits;
    int      lines        = 1;   // principal variations: the MultiPV option, or 1 when clocked
    Move     fallbackMove = 0;   // what to play when the search names no move: the first legal
                                 // move of the root restriction, or of the position; 0 = none
};

bool runSearch(const SearchRequest& request);      // the search to its end; prints the result, or
                                                   // holds it back for "stop" or "ponderhit" (true)
int  searchRoot(int alpha, int beta, int depth);   // root score or bound, as searchPv; sorts the root list
int  searchRootMulti(int depth);                   // score of the best of multiPv principal variations
void buildRootList();                              // legal root moves into record 0, hash move first
