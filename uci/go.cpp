// uci/go.cpp: "go": search limits, the root-move restriction and the time budget
#include "uci/go.h"
#include <cstdint>
#include <cstring>
#include "base/platform.h"
#include "board/attackmaps.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "board/worker.h"
#include "board/setup.h"
#include "search/control.h"
#include "search/root.h"
#include "search/search.h"
#include "uci/loop.h"
#include "uci/poll.h"
#include "uci/words.h"

uint64_t lineReadTime;

// A depth limit stays below the permanent-bound depth of the hash tables, so every "go depth"
// search is a depth-limited one that prints its result when it is done.
constexpr int DepthLimitCeiling = FixedDepth;
constexpr int DepthLimitFloor   = Horizon + 1;   // "depth 0": no iteration at all
// Moves to go beyond this change the budget by less than the increment's share already has.
constexpr int64_t MovesToGoCeiling = 1 << 20;

static bool        wordIs(const char* word, const char* name);
static const char* readSearchMoves(const char* word);
static void        computeBudget(int64_t time, int64_t increment, int64_t movesToGo);
static int32_t     clampToInt32(int64_t value);
static Move        firstLegalMove();

void startSearch() {
    prepareSearch(inputLine);
    uint32_t now = tickCount();
    runState.delayedOutput[0] = 0;
    runState.searching        = 1;
    runState.startTime        = now;
    runState.lastOutputTime   = now;
    runSearch();
    runState.searching = 0;
}

// What a movetime search keeps in hand, in microseconds, for the last poll interval, the
// abandoning of the tree, the printing of the result and a busy machine: 3 ms and 1 % of
// the time.
static int64_t moveTimeReserve(int64_t milliseconds) { return 3000 + milliseconds * 10; }

void startMoveClock() {
    int64_t budget      = int64_t(limits.moveTime) * 1000 - moveTimeReserve(limits.moveTime);
    limits.moveDeadline = lineReadTime + uint64_t(budget > 0 ? budget : 0);
}

// A clock word anywhere on the line makes the search clocked; "depth", "nodes", "mate" and
// "movetime" only cap it, whatever their order, so a GUI that sends its depth after the
// clock still gets an answer in time. "infinite" and "ponder" keep the clock off until
// "stop" or "ponderhit", wherever they stand.
void prepareSearch(const char* line) {
    resetSearchControl(ControlReset::GoLimits);
    runState.resultHeld = 0;   // a result nobody asked for is dropped by the next search
    int  whiteTime = 0, blackTime = 0, whiteIncrement = 0, blackIncrement = 0, movesToGo = 0;
    bool ponder = false, infinite = false;

    const char* word = nextWord(line);
    while (*word) {
        if (wordIs(word, "searchmoves")) {
            word = readSearchMoves(nextWord(word));
            // An empty list restricts nothing: the GUI asked for no particular moves.
            limits.searchMovesOnly = limits.searchMoveCount > 0;
            continue;
        }
        if (wordIs(word, "ponder")) ponder = true;
        else if (wordIs(word, "infinite")) infinite = true;
        else if (wordIs(word, "movetime") || wordIs(word, "nodes") || wordIs(word, "mate")) {
            bool time = word[0] == 'm' && word[1] == 'o', count = word[0] == 'n';
            word = nextWord(word);
            int value = readNumber(word);
            if (value < 1) value = 1;   // the smallest limit there is, rather than none
            if (time) limits.moveTime = value;
            else if (count) limits.nodeLimit = uint64_t(value);
            else limits.mateLimit = value;
            if (!*word) break;
        } else {
            int* clock = wordIs(word, "binc")      ? &blackIncrement
                       : wordIs(word, "btime")     ? &blackTime
                       : wordIs(word, "movestogo") ? &movesToGo
                       : wordIs(word, "winc")      ? &whiteIncrement
                       : wordIs(word, "wtime")     ? &whiteTime
                       : nullptr;
            if (clock || wordIs(word, "depth")) {
                word = nextWord(word);
                int value = readNumber(word);
                if (clock) {
                    *clock            = value;
                    limits.clockGiven = 1;
                } else {
                    int64_t depth = 2 * int64_t(value) + 17;
                    limits.maxDepth = int(depth < DepthLimitFloor     ? DepthLimitFloor
                                          : depth > DepthLimitCeiling ? DepthLimitCeiling
                                                                      : depth);
                }
                if (!*word) break;
            }
        }
        word = nextWord(word);
    }
    limits.untimed        = limits.clockGiven && !ponder && !infinite ? 0 : 1;
    limits.ponderPending  = ponder;
    limits.infiniteSearch = infinite;

    if (worker->current->turn == White)
        computeBudget(whiteTime, whiteIncrement, movesToGo);
    else
        computeBudget(blackTime, blackIncrement, movesToGo);
    // A clocked search follows one line; the MultiPV option keeps its value for the next.
    rootResult.lines = limits.untimed ? options.multiPv : 1;
    if (limits.moveTime) startMoveClock();
    rootResult.fallbackMove = firstLegalMove();
}

// The move a "go" plays when its search has none: the first legal move the root restriction
// names (also one the search does not generate, an under-promotion), or without a
// restriction the first legal move in generation order; 0 when there is none.
static Move firstLegalMove() {
    if (limits.searchMovesOnly) {
        for (int i = 0; i < limits.searchMoveCount; i++)
            if (moveIsLegal(limits.searchMoves[i])) return limits.searchMoves[i];
        return 0;
    }
    ScoredMove list[512];
    refreshAttackMaps();
    ScoredMove* end = generateAllMoves(list);
    for (ScoredMove* entry = list; entry < end; entry++)
        if (moveKeepsKingSafe(Move(*entry))) return Move(*entry);
    return 0;
}

// The budget formulas in 64-bit arithmetic: values that fit the usual 32-bit computation give
// the same limits, larger clocks give large limits instead of wrapped ones.
static void computeBudget(int64_t time, int64_t increment, int64_t movesToGo) {
    time -= time / 2 < 1000 ? time / 2 : 1000;   // safety margin
    int64_t hard = time / 3;
    if (movesToGo >= 31 && movesToGo <= 60) movesToGo = 30;
    int64_t soft;
    if (movesToGo != 0) {
        int64_t n = movesToGo - 1 > 1 ? movesToGo - 1 : 1;
        if (n > MovesToGoCeiling) n = MovesToGoCeiling;
        soft = (time + increment * n) * 30 / (n * 38);
    } else {
        soft = (time + increment * 30) / 38;
    }
    if (options.ponder) soft = soft * 22 / 16;
    limits.hardLimit = clampToInt32(hard);
    limits.softLimit = clampToInt32(soft);
}

// Each following word that starts with a square is a root move; the first word that does not
// ends the list and is returned, to be read as the next parameter. Moves past the capacity of
// the list are read and dropped.
static const char* readSearchMoves(const char* word) {
    while (word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8') {
        char text[6];
        int  length = 0;
        while (length < 5 && word[length] && word[length] != ' ') {
            text[length] = word[length];
            length++;
        }
        text[length] = 0;
        Move move = parseMove(text);
        if (move && limits.searchMoveCount < MaxSearchMoves) limits.searchMoves[limits.searchMoveCount++] = move;
        word = nextWord(word);
    }
    return word;
}

static bool wordIs(const char* word, const char* name) {
    size_t length = strlen(name);
    return !strncmp(word, name, length) && (word[length] == ' ' || !word[length]);
}

static int32_t clampToInt32(int64_t value) {
    return int32_t(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}
