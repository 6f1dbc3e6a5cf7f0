// search/threads.cpp: the searcher pool: the helpers' threads and searchers, how they start and end
#include "search/threads.h"
#if defined(VESK_THREADS)
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include "search/abort.h"
#include "search/searcher.h"

// A helper polls its stop signal every this many nodes: a few tens of microseconds of search.
constexpr uint64_t HelperPollInterval = 1024;

namespace {

struct Helper {
    Searcher*             own;     // allocated once, with the thread
    std::thread           thread;
    std::atomic<uint64_t> nodes;   // its node count, published at every poll and at its end
    int                   number;  // its place in the pool: 1 for the first helper (0 is the main searcher)
    bool                  leave;   // under the lock: end the thread
};

Helper*    helpers[MaxThreads];
int        helperCount;
int        threadsWanted = 1;
HelperTask roundTask;
thread_local Helper* self;   // the helper of this thread

// The lock guards the round counter, the count of helpers still running and each helper's
// leave flag; a new round (or leave) wakes the helpers, the last one to finish a round
// wakes the main searcher. Made with the first helper and never destroyed: at the exit the
// helpers still wait on it.
struct Meeting {
    std::mutex              lock;
    std::condition_variable wake, idle;
    uint64_t                round   = 0;
    int                     running = 0;
};
Meeting*          meeting;
std::atomic<bool> stopSignal;
// A node-limited search: the limit, written before the round opens, and the main searcher's
// count as of its last poll. The helpers end at the limit by themselves, so that they cannot
// run far past it while the main searcher, which alone ends the search, gets less of the
// processors than they do.
uint64_t              roundNodeLimit;
std::atomic<uint64_t> mainNodes;
bool              roundOpen;   // the main searcher's: helpers were started and not yet stopped

// One round's task, under the return point that pollHelper leaves to.
void runTask(Helper* h) {
    auto run = [h] { roundTask(h->number); };
    runAbortable(run);
    h->nodes.store(cells->nodes, std::memory_order_relaxed);
}

// seen: the last round begun before the thread was, which is not its to run.
void helperThread(Helper* h, uint64_t seen) {
    self   = h;
    currentCore = &h->own->core;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(meeting->lock);
            meeting->wake.wait(hold, [&] { return meeting->round != seen || h->leave; });
            if (h->leave) return;
            seen = meeting->round;
        }
        runTask(h);
        std::lock_guard<std::mutex> hold(meeting->lock);
        if (--meeting->running == 0) meeting->idle.notify_all();
    }
}

// Threads start and end only here, with every helper idle.
void applyThreads() {
    if (!meeting) meeting = new Meeting;
    while (helperCount < threadsWanted - 1) {
        Helper* h = new Helper();
        h->own    = new Searcher;
        resetSearcher(h->own);
        h->number = helperCount + 1;
        h->thread = std::thread(helperThread, h, meeting->round);
        helpers[helperCount++] = h;
    }
    while (helperCount > threadsWanted - 1) {
        Helper* h = helpers[--helperCount];
        {
            std::lock_guard<std::mutex> hold(meeting->lock);
            h->leave = true;
        }
        meeting->wake.notify_all();
        h->thread.join();
        delete h->own;
        delete h;
    }
}

// The helper's searcher gets the main searcher's root: the board, record 0 with its root list
// and attack maps, the keys of the game so far for the repetition test, and the history
// cells the main searcher has learnt so far this game, so that a helper orders its quiet
// moves as well as the main searcher from its first node on. The board and gamePly come from
// the main searcher's saved root, since a round that resumes after an option starts while the
// main searcher stands deep in its tree; record 0 stays the root all search long. The picker
// cursors of record 0 point into the main searcher's list and are moved to the copy's. The node
// count goes on from where the helper left it: only a new search sets it to zero.
void copyRoot(Searcher* to) {
    const Searcher& from = mainSearcher;
    const Position& fromPos = from.core.position;
    Position&       toPos   = to->core.position;
    toPos.board     = from.rootCopy.board;
    toPos.states[0] = fromPos.states[0];
    PositionState& root = toPos.states[0];
    if (root.nextMove) root.nextMove = root.moves + (fromPos.states[0].nextMove - fromPos.states[0].moves);
    if (root.badCaptureEnd)
        root.badCaptureEnd = root.moves + (fromPos.states[0].badCaptureEnd - fromPos.states[0].moves);
    toPos.chess960 = fromPos.chess960;
    memcpy(toPos.castleRules, fromPos.castleRules, sizeof toPos.castleRules);
    memcpy(toPos.castleMask, fromPos.castleMask, sizeof toPos.castleMask);
    memcpy(to->core.cells.history, from.core.cells.history, sizeof to->core.cells.history);
    toPos.gamePly = from.rootCopy.gamePly;
    memcpy(toPos.keyHistory, fromPos.keyHistory, sizeof(uint64_t) * (toPos.gamePly + 1));
    toPos.current           = toPos.states;
    to->core.cells.pawnEntry = &to->core.cells.pawnHash[(root.pawnKey >> 32) & (PawnHashSize - 1)];
    to->pollDue             = to->core.cells.nodes + HelperPollInterval;
}

// Opens a round of the task for every helper, on the main searcher's root.
void openRound() {
    stopSignal.store(false, std::memory_order_relaxed);
    for (int i = 0; i < helperCount; i++) copyRoot(helpers[i]->own);
    {
        std::lock_guard<std::mutex> hold(meeting->lock);
        meeting->round++;
        meeting->running = helperCount;
    }
    roundOpen = true;
    meeting->wake.notify_all();
}

}   // namespace

void setThreads(int count, bool now) {
    threadsWanted = count < 1 ? 1 : count > MaxThreads ? MaxThreads : count;
    if (now) applyThreads();
}

void startHelpers(HelperTask helperTask, uint64_t nodeLimit) {
    if (!helperCount) return;
    roundTask      = helperTask;
    roundNodeLimit = nodeLimit;
    openRound();
}

bool pauseHelpers() {
    if (!roundOpen) return false;
    stopHelpers();
    return true;
}

void resumeHelpers() { openRound(); }

void stopHelpers() {
    if (!helperCount) return;
    stopSignal.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> hold(meeting->lock);
    meeting->idle.wait(hold, [] { return meeting->running == 0; });
    roundOpen = false;
}

void pollHelper() {
    searcher->pollDue = cells->nodes + HelperPollInterval;
    self->nodes.store(cells->nodes, std::memory_order_relaxed);
    if (stopSignal.load(std::memory_order_relaxed)) abandonTask();
    if (roundNodeLimit && mainNodes.load(std::memory_order_relaxed) + helperNodes() >= roundNodeLimit) abandonTask();
}

void publishMainNodes(uint64_t nodes) { mainNodes.store(nodes, std::memory_order_relaxed); }

// A helper's record is written by its own thread and read here only once the meeting's lock
// has seen every helper idle, so it needs no atomics.
const Searcher* deepestBetterHelper(int depth, int score) {
    const Searcher* found = nullptr;
    for (int i = 0; i < helperCount; i++) {
        const Searcher* h = helpers[i]->own;
        if (h->completedDepth <= depth || h->bestScore <= score || !h->bestMove) continue;
        depth = h->completedDepth;
        score = h->bestScore;
        found = h;
    }
    return found;
}

void forgetHelperRound() {
    applyThreads();
    for (int i = 0; i < helperCount; i++) {
        helpers[i]->nodes.store(0, std::memory_order_relaxed);
        helpers[i]->own->core.cells.nodes    = 0;
        helpers[i]->own->completedDepth       = 0;
    }
    mainNodes.store(0, std::memory_order_relaxed);
}

int searcherCount() { return helperCount + 1; }

uint64_t helperNodes() {
    uint64_t sum = 0;
    for (int i = 0; i < helperCount; i++) sum += helpers[i]->nodes.load(std::memory_order_relaxed);
    return sum;
}
#endif
