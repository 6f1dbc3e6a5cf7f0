// uci/go.h: the "go" handler and the time budget
#pragma once
#include <cstdint>

void startSearch();                     // the "go" handler: limits from inputLine, then the search to its end
void prepareSearch(const char* line);   // parse a "go" line and set every limit, without starting anything

extern uint64_t lineReadTime;   // microTicks at which the line being executed was read
void startMoveClock();          // movetime runs from the line just read (go, or ponderhit when pondering)
