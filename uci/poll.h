// uci/poll.h: the time tests of the input poll (pollInput itself is declared in
// search/control.h, beside the search that calls it)
#pragma once
#include <cstdint>

extern int      inputIgnored;     // set once input must not be read any more (quit or the end of
                                  // input during the benchmark, or a benchmark run from the
                                  // command line); the poll then only looks at the clock

bool softBudgetUsed(int32_t elapsed);   // the soft-budget tests of an iteration's end, from the root search's flags

#if defined(VESK_FUZZ)
// Supplied by the fuzz harness and called at every poll once the waiting input has been
// executed: it stands in for a GUI that runs out of patience and may raise stopRequested,
// so that no search of the fuzzer outlasts its budget whatever its limits say.
void fuzzPollHook();
#endif
