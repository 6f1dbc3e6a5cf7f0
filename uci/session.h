// uci/session.h: the session record the command loop's rooms share, the two ends of a game
// (newGame, quit) and the run of a count on the root
#pragma once
#include <cstdint>
#include "search/abort.h"

// What the loop is running: commands, or a count (the benchmark, perft) during which it
// answers only "isready", "stop" and "quit".
enum class LoopMode { Commands, Benchmark, Perft };

// Where the "go" search stands: none runs, one runs, or one has ended and holds its result
// back until "stop" or "ponderhit" asks for it.
enum class SearchPhase { Idle, Searching, HoldingResult };

// One writer per field: the loop sets the mode through runOnRoot, the phase around a search
// (uci/go and the held result's printing), the input's state and quitPending; the loop
// stamps lineReadTime when it executes a line.
struct Session {
    LoopMode    mode;
    SearchPhase phase;
    bool        inputShut;      // input must not be read any more (quit or the end of input during
                                // a count, or a benchmark run from the command line); the poll then
                                // only looks at the clock
    bool        quitPending;    // "quit" or the end of input came during a count: quit after it
    uint64_t    lineReadTime;   // microTicks at which the line being executed was read
};
extern Session session;

void newGame();   // clear the hash and history, start position, idle search state
void quit();      // release the table and end the program (status 0)

// Runs a count on the root (the benchmark or perft: mode says which) under the return point:
// "stop" abandons it and the root that the task saved last (saveRoot) is put back; a "quit"
// that came meanwhile ends the program once it is over. True when the task ran to its end.
bool runOnRoot(LoopMode mode, void (*task)(void* context), void* context);
template <class Task>
bool runOnRoot(LoopMode mode, Task& task) {
    return runOnRoot(mode, [](void* context) { (*static_cast<Task*>(context))(); }, &task);
}
