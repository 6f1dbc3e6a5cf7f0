// search/abort.cpp: the searcher's return point, armed around one task at a time
#include "search/abort.h"
#include <cassert>
#include <csetjmp>
#include "search/searcher.h"

// Only searcher fields are read after the jump: this frame's locals may not survive it.
bool runAbortable(void (*task)(void* context), void* context) {
    assert(!searcher->returnArmed);
    if (setjmp(searcher->searchReturn)) return false;
    searcher->returnArmed = 1;
    task(context);
    searcher->returnArmed = 0;
    return true;
}

void abandonTask() {
    if (!searcher->returnArmed) return;
    searcher->returnArmed = 0;
    longjmp(searcher->searchReturn, 1);
}
