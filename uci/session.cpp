// uci/session.cpp: the session record, a new game, the end of the program and the run of a
// count on the root
#include "uci/session.h"
#include "base/platform.h"
#include "board/setup.h"
#include "search/searcher.h"
#include "search/abort.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/picker.h"
#include "search/threads.h"

Session session;

// A new game forgets everything learnt about earlier positions (the transposition table
// and the history cells), returns to the start position and leaves the search idle.
void newGame() {
    clearHash();
    resetHistory();
    setupFromFen(StartFen);
    resetSearchControl(ControlReset::NewGame);
}

void quit() {
    stopHelpers();   // none may touch the table once it is gone
    releaseHash();
    endProgram(0);
}

bool runOnRoot(LoopMode mode, void (*task)(void* context), void* context) {
    session.mode = mode;
    startPolling();
    bool done = runAbortable(task, context);
    if (!done) restoreRoot();
    session.mode          = LoopMode::Commands;
    signals.stopRequested = 0;
    if (session.quitPending) quit();
    return done;
}
