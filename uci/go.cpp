// uci/go.cpp: "go": the request a line asks for (limits, root-move restriction, fallback
// move), the time budget, and ponderhit, which starts the running search's clock
#include "uci/go.h"
#include <cstdint>
#include "base/platform.h"
#include "board/attackmaps.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "search/control.h"
#include "search/root.h"
#include "search/margins.h"
#include "search/strength.h"
#include "uci/session.h"
#include "uci/words.h"

// A depth limit stays below the permanent-bound depth of the hash tables, so every "go depth"
// search is a depth-limited one that prints its result when it is done.
constexpr int DepthLimitCeiling = FixedDepth;
constexpr int DepthLimitFloor   = Horizon + 1;   // "depth 0": no iteration at all
// Moves to go beyond this change the budget by less than the increment's share already has.
constexpr int64_t MovesToGoCeiling = 1 << 20;

static const char* readSearchMoves(const char* word, GoLimits* goLimits);
static void        computeBudget(GoLimits* goLimits, int64_t time, int64_t increment, int64_t movesToGo);
static int32_t     clampToInt32(int64_t value);
static Move        firstLegalMove(const GoLimits& goLimits);
static uint64_t    moveDeadline(int32_t moveTime);

void startSearch(const char* line) {
    SearchRequest request = parseGo(line);
    applyLevel(&request);
    session.phase         = SearchPhase::Searching;
    bool held             = runSearch(request);
    session.phase         = held ? SearchPhase::HoldingResult : SearchPhase::Idle;
}

// The microTicks by which a movetime search of the line just read must stop, keeping a reserve
// in hand.
static uint64_t moveDeadline(int32_t moveTime) {
    int64_t budget = int64_t(moveTime) * 1000 - (MoveTimeReserveBase + int64_t(moveTime) * MoveTimeReservePerMs);
    return session.lineReadTime + uint64_t(budget > 0 ? budget : 0);
}

// A clock word anywhere on the line makes the search clocked; "depth", "nodes", "mate" and
// "movetime" only cap it, whatever their order, so a GUI that sends its depth after the
// clock still gets an answer in time. "infinite" and "ponder" keep the clock off until
// "stop" or "ponderhit", wherever they stand.
SearchRequest parseGo(const char* line) {
    SearchRequest request;
    GoLimits&     goLimits = request.limits;
    int  whiteTime = 0, blackTime = 0, whiteIncrement = 0, blackIncrement = 0, movesToGo = 0;
    bool ponder = false, infinite = false;

    const char* word = nextWord(line);
    while (*word) {
        if (wordIs(word, "searchmoves")) {
            word = readSearchMoves(nextWord(word), &goLimits);
            // An empty list restricts nothing: the GUI asked for no particular moves.
            goLimits.searchMovesOnly = goLimits.searchMoveCount > 0;
            continue;
        }
        if (wordIs(word, "ponder")) ponder = true;
        else if (wordIs(word, "infinite")) infinite = true;
        else if (wordIs(word, "movetime") || wordIs(word, "nodes") || wordIs(word, "mate")) {
            bool time = word[0] == 'm' && word[1] == 'o', count = word[0] == 'n';
            word = nextWord(word);
            int value = readNumber(word);
            if (value < 1) value = 1;   // the smallest limit there is, rather than none
            if (time) goLimits.moveTime = value;
            else if (count) goLimits.nodeLimit = uint64_t(value);
            else goLimits.mateLimit = value;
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
                    goLimits.clockGiven = 1;
                } else {
                    // Iterations run while their depth is below the limit: depth N is the last.
                    int64_t depth = PlyUnit * int64_t(value) + Horizon + 1;
                    goLimits.maxDepth = int(depth < DepthLimitFloor     ? DepthLimitFloor
                                          : depth > DepthLimitCeiling ? DepthLimitCeiling
                                                                      : depth);
                }
                if (!*word) break;
            }
        }
        word = nextWord(word);
    }
    goLimits.untimed        = goLimits.clockGiven && !ponder && !infinite ? 0 : 1;
    goLimits.ponderPending  = ponder;
    goLimits.infiniteSearch = infinite;

    if (pos->current->turn == White)
        computeBudget(&goLimits, whiteTime, whiteIncrement, movesToGo);
    else
        computeBudget(&goLimits, blackTime, blackIncrement, movesToGo);
    // A clocked search follows one line; the MultiPV option keeps its value for the next.
    request.lines = goLimits.untimed ? options.multiPv : 1;
    if (goLimits.moveTime) goLimits.moveDeadline = moveDeadline(goLimits.moveTime);
    request.fallbackMove = firstLegalMove(goLimits);
    return request;
}

// "ponderhit": the clock limits the search from now on, and the soft budget is tested once
// with the time of the last completed iteration (pondering time counts against it). A
// movetime starts now; without clock words it is then the only time limit. An "infinite"
// search keeps going without a clock until "stop".
void ponderHit() {
    limits.ponderPending = 0;
    if (limits.moveTime) limits.moveDeadline = moveDeadline(limits.moveTime);
    if ((limits.moveTime && !limits.clockGiven) || limits.infiniteSearch) return;
    limits.untimed = 0;
    if (softBudgetUsed(rootResult.iterationTime)) signals.stopRequested = 1;
}

bool softBudgetUsed(int32_t elapsed) {
    int64_t used = elapsed, budget = limits.softLimit;
    return used > budget
           || (!rootResult.bestMoveChanged && used * BudgetSixteenths > budget * UnchangedShare)
           || (rootResult.bestMoveStable && used * BudgetSixteenths > budget * StableShare)
           || (rootResult.easyMove && used * BudgetSixteenths > budget * EasyShare);
}

// The move a "go" plays when its search has none: the first legal move the root restriction
// names (also one the search does not generate, an under-promotion), or without a
// restriction the first legal move in generation order; 0 when there is none.
static Move firstLegalMove(const GoLimits& goLimits) {
    if (goLimits.searchMovesOnly) {
        for (int i = 0; i < goLimits.searchMoveCount; i++)
            if (moveIsLegal(goLimits.searchMoves[i])) return goLimits.searchMoves[i];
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
static void computeBudget(GoLimits* goLimits, int64_t time, int64_t increment, int64_t movesToGo) {
    time -= time / 2 < SafetyMargin ? time / 2 : SafetyMargin;
    int64_t hard = time / HardLimitShare;
    if (movesToGo > MovesToGoCap && movesToGo <= MovesToGoCapUpTo) movesToGo = MovesToGoCap;
    // The moves the clock is shared among, this one excluded when movestogo counts it.
    int64_t n = DefaultMovesLeft;
    if (movesToGo != 0) {
        n = movesToGo - 1 > 1 ? movesToGo - 1 : 1;
        if (n > MovesToGoCeiling) n = MovesToGoCeiling;
    }
    int64_t soft = (time + increment * n) * SoftShareNumerator / (n * SoftShareDenominator);
    if (options.ponder) soft = soft * PonderGrowthNumerator / PonderGrowthDenominator;
    goLimits->hardLimit = clampToInt32(hard);
    goLimits->softLimit = clampToInt32(soft);
}

// Each following word that starts with a square is a root move; the first word that does not
// ends the list and is returned, to be read as the next parameter. Moves past the capacity of
// the list are read and dropped.
static const char* readSearchMoves(const char* word, GoLimits* goLimits) {
    while (word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8') {
        char text[6];
        copyWord(word, text, sizeof text);
        Move move = parseMove(text);
        if (move && goLimits->searchMoveCount < MaxSearchMoves) goLimits->searchMoves[goLimits->searchMoveCount++] = move;
        word = nextWord(word);
    }
    return word;
}

static int32_t clampToInt32(int64_t value) {
    return int32_t(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}
