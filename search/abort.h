// search/abort.h: abandoning a search. A task (a search, the benchmark, a perft count) runs
// under the searcher's return point; the input poll jumps back there when the task must end.
#pragma once

// Runs task(context) with the return point armed. True when the task ran to its end, false
// when the poll abandoned it: the task's own frames are gone then, and the searcher's board and
// stack stand at whatever node the poll was called from.
bool runAbortable(void (*task)(void* context), void* context);

// The same for a callable (a lambda that captures the caller's state by reference: the caller's
// frame outlives the jump, so what the task stored there is still read correctly).
template <class Task>
bool runAbortable(Task& task) {
    return runAbortable([](void* context) { (*static_cast<Task*>(context))(); }, &task);
}

// The poll's way out: back to the armed return point, which serves once. Returns at once when
// no task runs under one (a poll between searches).
void abandonTask();
