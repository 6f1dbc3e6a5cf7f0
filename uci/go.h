// uci/go.h: "go": the request a line asks for, the time budget, and the running search's clock
#pragma once
#include <cstdint>
#include "search/root.h"   // SearchRequest

SearchRequest parseGo(const char* line);   // the limits, the line count and the fallback move of a
                                           // "go" line, for the current position; changes nothing
void startSearch(const char* line);        // the "go" handler: the request, then the search to its end
void ponderHit();                          // "ponderhit" during a pondering search: its clock starts now
bool softBudgetUsed(int32_t elapsed);      // the soft-budget tests of an iteration's end, from the root
                                           // search's flags
