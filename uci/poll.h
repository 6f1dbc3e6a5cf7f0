// uci/poll.h: the input poll. pollInput, pollFromTree and startPolling are declared in
// search/control.h, beside the search that calls them; this is where the fuzz harness joins in.
#pragma once

#if defined(VESK_FUZZ)
// Supplied by the fuzz harness and called at every poll once the waiting input has been
// executed: it stands in for a GUI that runs out of patience and may raise stopRequested,
// so that no search of the fuzzer outlasts its budget whatever its limits say.
void fuzzPollHook();
#endif
