// search/abort.cpp: the worker's return point, armed around one task at a time
#include "search/abort.h"
#include <cassert>
#include <csetjmp>
#include "board/worker.h"

// Only worker fields are read after the jump: this frame's locals may not survive it.
bool runAbortable(void (*task)(void* context), void* context) {
    assert(!worker->returnArmed);
    if (setjmp(worker->searchReturn)) return false;
    worker->returnArmed = 1;
    task(context);
    worker->returnArmed = 0;
    return true;
}

void abandonTask() {
    if (!worker->returnArmed) return;
    worker->returnArmed = 0;
    longjmp(worker->searchReturn, 1);
}
