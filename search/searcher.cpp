// search/searcher.cpp: the command loop's searcher and the root copy every searcher keeps
#include "search/searcher.h"
#include <cstddef>
#include <cstring>
#include <type_traits>

// Holds the command loop's searcher, returns a searcher to its starting state, and copies the root
// out and back so that work abandoned mid-tree can be undone.
Searcher mainSearcher;
#if defined(VESK_THREADS)
VESK_CONSTANT_INIT thread_local SearcherCore* currentCore = &mainSearcher.core;
#endif

static_assert(std::is_standard_layout<Searcher>::value && offsetof(Searcher, core) == 0,
              "board/ finds the core at the searcher's own address");

void resetSearcher(Searcher* s) {
    resetCore(s->core);
    // Zeroing starts past the core, so what resetCore has just set survives.
    char* rest = reinterpret_cast<char*>(s) + sizeof s->core;
    memset(rest, 0, sizeof *s - sizeof s->core);
}

void saveRoot() {
    searcher->rootCopy.root    = pos->states[0];
    searcher->rootCopy.board   = pos->board;
    searcher->rootCopy.gamePly = pos->gamePly;
}

void restoreRoot() {
    // Records above 0 keep their old contents; only record 0 is put back.
    pos->current   = pos->states;
    pos->board     = searcher->rootCopy.board;
    pos->states[0] = searcher->rootCopy.root;
    pos->gamePly   = searcher->rootCopy.gamePly;
}
