// search/root.cpp: the search driver. It prepares the root move list, may answer at once,
// and otherwise deepens iteratively with aspiration windows until the depth limit or the
// input poll ends the search.
#include "search/root.h"
#include <cassert>
#include <cstdio>
#include <cstring>
#include "base/platform.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/abort.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/pvsearch.h"
#include "search/quiesce.h"
#include "search/report.h"
#include "search/strength.h"
#include "search/margins.h"
#include "search/node.h"
#include "search/threads.h"
#include "search/zerowindow.h"

// How a search that was not abandoned came to its end.
enum RootEnd { NoRootMove, AnsweredAtOnce, IterationsDone, MateLimitReached };

static RootEnd searchFromRoot();
static bool    answerAtOnce();
static bool    mateFromRoot(int* value);
static bool    deepen(int number);
static void    deepenAsHelper(int number);
static void    recordIteration(int depth, int score);
static void    adoptDeeperHelper();
static bool    finishSearch(bool byItself);
static void announceMove(Move move, int number);
static void sortRootList(ScoredMove* list);
static bool isSearchMove(Move move);
static void insertLine(int slot, ScoredMove entry, int score);

static unsigned   orderKey(ScoredMove entry)  { return uint32_t(entry) >> 16; }
static int        entryScore(ScoredMove entry) { return int16_t(uint32_t(entry) >> 16); }
static ScoredMove withScore(Move move, int score) {
    return ScoredMove((uint32_t(uint16_t(score)) << 16) | move);
}


bool runSearch(const SearchRequest& request) {
    limits                = request.limits;
    signals               = StopSignals();
    rootResult.lines      = request.lines;
    rootResult.startTime  = tickCount();
    hashDate++;
    cells->nodes = 0;
    forgetHelperRound();
    startPolling();
    if (pos->current != pos->states) pos->states[0] = *pos->current;
    saveRoot();
    pos->current      = pos->states;
    rootResult.easyMove  = 1;
    rootResult.bestMove  = request.fallbackMove;
    rootResult.bestScore = 0;   // no score of an earlier search is reported for this one

    // The whole search runs under the return point, the building of the root list included,
    // whose quiescence looks can be long in a position full of captures; an abort there plays
    // the fallback move. After an abort the board stands deep in the tree, and the helpers
    // may still be searching: they are stopped before the root is put back.
    RootEnd end              = NoRootMove;
    auto    search           = [&end] { end = searchFromRoot(); };
    searcher->completedDepth = 0;
    rootResult.answerDepth   = 0;
    if (!runAbortable(search)) {
        stopHelpers();
        restoreRoot();
        adoptDeeperHelper();
        return finishSearch(false);
    }
    if (end == AnsweredAtOnce) return false;
    // Nothing here for the search (no legal move, or a restriction to moves it does not
    // generate): the fallback move, or UCI's null move, is the answer, at once.
    if (end == NoRootMove) rootResult.bestMove = request.fallbackMove;
    return finishSearch(end == IterationsDone);
}

static RootEnd searchFromRoot() {
    evaluate();
    buildRootList();
    if (rootResult.lines > 1) {
        memset(rootResult.multiPvList, 0, sizeof rootResult.multiPvList);
        for (int i = 0; pos->states[0].moves[i]; i++) rootResult.multiPvList[i] = Move(pos->states[0].moves[i]);
    }
    Move first = Move(pos->states[0].moves[0]);
    if (!first) return NoRootMove;
    rootResult.bestMove = first;
    if (!limits.untimed && answerAtOnce()) return AnsweredAtOnce;

    startHelpers(deepenAsHelper, limits.nodeLimit);
    bool byItself = deepen(0);
    stopHelpers();
    if (byItself) adoptDeeperHelper();   // a proven mate within the limit stays the main searcher's
    return byItself ? IterationsDone : MateLimitReached;
}

// A search that must wait for "stop" or "ponderhit" holds its result back, whatever ended
// it short of a "stop": a limit, or the last iteration. So does a search without any limit
// that runs out of iterations (byItself). Everything else prints the result at once. True
// when the result is held.
static bool finishSearch(bool byItself) {
    chooseLevelMove();
    bool unlimited = limits.untimed && limits.maxDepth >= DepthUnset && !limits.nodeLimit && !limits.moveTime;
    if (!signals.stopCommanded && (limits.ponderPending || limits.infiniteSearch || (byItself && unlimited))) return true;
    if (rootResult.bestMove) printBestMove(rootResult.bestMove, rootResult.bestScore);
    else printNoMove();
    return false;
}

// The two quick answers of a timed search: a forced move after a one-ply search, and a
// move the previous search already proved deep enough, when the time it would take to
// reach the same depth again is more than the budget allows.
static bool answerAtOnce() {
    if (!pos->states[0].moves[1]) {
        int score = searchRoot(-MateScore, MateScore, OnePlyDepth);
        rootResult.completedDepth = DepthUnset;
        rootResult.answerDepth    = ForcedMoveIteration;
        printInfo(ForcedMoveIteration, -MateScore, MateScore, score);
        printBestMove(rootResult.bestMove, rootResult.bestScore);
        return true;
    }
    if (rootResult.completedDepth >= DepthUnset) return false;

    const PvHashEntry* entry = findPvEntry();
    if (!entry || entry->depth < rootResult.completedDepth - InstantAnswerSlack) return false;

    // Each missing ply doubles the estimate, in 64 bits so that the doubling of a large
    // budget cannot overflow.
    int     depth = entry->depth;
    int64_t time  = rootResult.easyMove ? limits.softLimit / EasyMoveBudgetShare : limits.softLimit;
    while (depth < rootResult.completedDepth - 1) {
        depth += PlyUnit;
        time *= 2;
    }
    if (depth < rootResult.completedDepth) time = time * HalfPlyGrowthNumerator / HalfPlyGrowthDenominator;
    if (time >= rootResult.iterationTime) return false;

    int value = entry->value;
    if ((value > MateBound || value < -MateBound) && !mateFromRoot(&value)) return false;
    rootResult.iterationTime = 0;
    rootResult.bestScore     = value;
    rootResult.answerDepth   = iterationOf(entry->depth);
    printInfo(iterationOf(entry->depth), -MateScore, MateScore, value);
    rootResult.completedDepth = DepthUnset;
    printBestMove(rootResult.bestMove, rootResult.bestScore);
    return true;
}

// A mate score counts plies from the root of the search that stored it, which was an earlier
// position of the game. The mate is answered at once only when the line printed from here
// plays it out; *value then counts from this root, for the side to move.
static bool mateFromRoot(int* value) {
    if (!collectRootPv()) return false;
    int length = 0;
    while (searcher->pvLine[length]) makeMove(searcher->pvLine[length++]);
    bool mated = sideIsMated();
    for (int i = length; i-- > 0; ) unmakeMove(searcher->pvLine[i]);
    bool weMate = length % 2 == 1;
    if (!mated || weMate != (*value > 0)) return false;
    *value = weMate ? MateScore - length : length - MateScore;
    return true;
}

// Helper n searches its iterations in blocks of HelperBlock[n] consecutive depths and skips
// the blocks between them, HelperPhase[n] shifting where its blocks begin; helpers beyond
// HelperPatterns repeat the pattern. So the helpers spread over the iteration the main
// searcher is in and the next few, a block's worth on each, instead of all running the same
// tree a few nodes apart; whatever they store deeper is found by the main searcher when it
// gets there. The game ply turns the pattern from move to move.
constexpr int HelperPatterns = 20;
constexpr int HelperBlock[HelperPatterns] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int HelperPhase[HelperPatterns] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

static bool helperSkips(int helper, int depth) {
    int n = (helper - 1) % HelperPatterns;
    return (iterationOf(depth) + pos->gamePly + HelperPhase[n]) / HelperBlock[n] % 2 != 0;
}

// Iterative deepening in half plies, on every searcher of the pool: number 0 is the main
// searcher, n helper n. From AspirationIteration on, each iteration starts with a window of
// +-AspirationWindow around the previous score; a failure widens only the failing side,
// doubling the step, and once the step reaches AspirationGiveUp the full window is used.
//
// Only the main searcher prints, keeps the clock (the completed depth and iteration time of
// rootResult, which the budget reads), reads input between iterations, searches MultiPV lines
// and half plies, and ends the search at a proven mate; and only it deepens an iteration by a
// ply when a move fails high, since the move that failed high is worth a deeper look. A helper
// skips the iterations of its pattern and leaves its result in its own record (recordIteration),
// which the main searcher weighs at the end (adoptDeeperHelper).
// True when the iterations ran out, false when the mate limit ended them.
static bool deepen(int number) {
    const bool main          = number == 0;
    const bool useAspiration = options.aspiration;
    const bool failLowLines  = options.extendedInfo;
    const bool multiPv       = main && rootResult.lines > 1;
    const int  step          = main && options.halfPly ? 1 : PlyUnit;

    // FixedDepth marks a permanent bound in the hash table; no iteration may store it.
    const int depthLimit = limits.maxDepth < FixedDepth ? limits.maxDepth : FixedDepth;

    int depth = OnePlyDepth, previous = -MateScore;
    if (main) {
        rootResult.scoreDropped    = 0;
        rootResult.bestMoveChanged = 0;
    }
    for (; depth < depthLimit; depth += step) {
        if (!main && helperSkips(number, depth)) continue;
        clearPlies();
        int iteration = iterationOf(depth);
        int score;
        if (multiPv) {
            score = searchRootMulti(depth);
        } else if (iteration >= AspirationIteration && useAspiration) {
            int delta = AspirationWindow, alpha = previous - AspirationWindow, beta = previous + AspirationWindow;
            for (;;) {
                if (delta >= AspirationGiveUp) { score = searchRoot(-MateScore, MateScore, depth); break; }
                score = searchRoot(alpha, beta, depth);
                if (score <= alpha) {
                    // The walk behind a printed line writes that line back to the hash
                    // tables, so it runs unprinted too: which lines are shown must not
                    // change what the next search finds in the tables.
                    if (main && failLowLines)
                        printInfo(iteration, alpha, beta, score);
                    else if (main)
                        collectRootPv();
                    alpha -= delta;
                    delta *= 2;
                } else if (score >= beta) {
                    if (main) printInfo(iteration, alpha, beta, score);
                    beta += delta;
                    delta *= 2;
                    if (!main) continue;
                    rootResult.completedDepth = depth;
                    rootResult.iterationTime  = int32_t(tickCount() - rootResult.startTime);
                    if (depth < limits.maxDepth && depth + PlyUnit < FixedDepth) {
                        depth += PlyUnit;
                        iteration = iterationOf(depth);
                    }
                    pollInput(0);
                    clearPlies();
                } else {
                    break;
                }
            }
        } else {
            score = searchRoot(-MateScore, MateScore, depth);
        }
        const int before = previous;
        previous         = score;
        recordIteration(depth, score);
        if (!main) continue;
        if (iteration > QuietIterations && rootResult.lines == 1) printInfo(iteration, -MateScore, MateScore, score);

        pos->states[0].score      = int16_t(score);
        rootResult.completedDepth = depth;
        rootResult.answerDepth    = iteration;
        keepLevelLines();
        rootResult.scoreDropped   = score < before - ScoreDropMargin;
        rootResult.iterationTime  = int32_t(tickCount() - rootResult.startTime);
        if (limits.mateLimit && score > MateBound && movesToMate(score) <= limits.mateLimit) {
            // The proof is the line of this iteration; below iteration 6 none was printed.
            if (iteration <= QuietIterations && rootResult.lines == 1) printInfo(iteration, -MateScore, MateScore, score);
            return false;
        }
        pollInput(0);
    }
    return true;
}

// A helper's task: the deepening loop from its copy of the main searcher's root.
static void deepenAsHelper(int number) {
    evaluate();
    deepen(number);
}

// A searcher completed an iteration: its record keeps the depth, the move in front of the root
// list (sorted with the move that settled the score first), the score and the line it was
// found with. A helper's round resumed after an option starts again at one ply and does not
// overwrite a deeper iteration it completed before.
static void recordIteration(int depth, int score) {
    if (depth <= searcher->completedDepth) return;
    searcher->completedDepth = depth;
    searcher->bestMove       = Move(pos->states[0].moves[0]);
    searcher->bestScore      = score;
#if defined(VESK_THREADS)
    memcpy(searcher->bestLine, searcher->searchedLine[0], sizeof searcher->bestLine);
#endif
}

// When the search ends, a helper may have completed a deeper iteration than the main
// searcher. Its move is played when its score is also higher than the main searcher's: the
// deeper look found more for the side to move. Its line is printed once more, so that the
// last info line leads with the bestmove. Lines > 1 are the main searcher's alone. The main
// searcher's score is its answer's (rootResult), which a move that beat the last completed
// iteration's may have raised.
static void adoptDeeperHelper() {
    if (rootResult.lines > 1) return;
    const Searcher* deeper = deepestBetterHelper(searcher->completedDepth, rootResult.bestScore);
    if (!deeper) return;
    rootResult.bestMove    = deeper->bestMove;
    rootResult.bestScore   = deeper->bestScore;
    rootResult.answerDepth = iterationOf(deeper->completedDepth);
#if defined(VESK_THREADS)
    printLineOf(deeper->bestMove, iterationOf(deeper->completedDepth), deeper->bestScore, deeper->bestLine);
#endif
}

// The root search. The first move gets the full window; the others must first beat alpha
// in a zero-window search. Each entry's high half records how the move did, and the list
// is sorted by it afterwards, so the next iteration starts with the latest best move,
// then the earlier best moves, then the moves that came close.
int searchRoot(int alpha, int beta, int depth) {
    assert(pos->current == pos->states);
    const int alpha0 = alpha;
    ScoredMove* list = pos->states[0].moves;
    bool firstFailedLow = false;
    // A helper's root search reaches the others only through the tables: the result, the
    // flags of the clock and the lines printed are the main searcher's.
    const bool main = isMainSearcher();
    Move       best = 0;
    clearSearchedLine();
    if (main) {
        rootResult.bestMoveStable = 1;
        printIterationStart(iterationOf(depth));
    }

    for (int n = 1; list[n - 1]; n++) {
        ScoredMove& entry = list[n - 1];
        Move move = Move(entry);
        entry = move;
        if (main) announceMove(move, n);
        int childDepth = depth - PlyUnit + pvExtension(move);
        makeMove(move);
        int score;
        if (n == 1) {
            score = -searchPv(-beta, -alpha, childDepth);
            firstFailedLow = score <= alpha;
            // The best move so far now stands at this bound, which the closing line reports if
            // the search ends before a move beats it.
            if (firstFailedLow && main) rootResult.bestScore = score;
        } else {
            score = -searchZw(-alpha, childDepth, ChildFlags);
            if (score > alpha) {
                // A new best move is on its way. On the main searcher it stands as the best
                // move while its full-window search runs, so that an abort in the middle
                // plays it.
                entry |= 1 << 16;
                Move previousBest = 0;
                if (main) {
                    rootResult.bestMoveStable = 0;
                    if (!firstFailedLow) rootResult.easyMove = 0;
                    previousBest        = rootResult.bestMove;
                    rootResult.bestMove = move;
                }
                score = -searchPv(-beta, -alpha, childDepth);
                if (main && score > alpha && depth >= BestMoveChangeDepth) rootResult.bestMoveChanged = 1;
                if (main && score <= alpha) rootResult.bestMove = previousBest;
            }
        }
        unmakeMove(move);

        if (n == 1 || score > alpha) extendSearchedLine(move);
        if (score > alpha) {
            entry = ScoredMove((uint32_t(entry) & 0xFFFFF) | (uint32_t(n) << 20));
            alpha = score;
            best  = move;
            if (main) {
                rootResult.bestMove  = move;
                rootResult.bestScore = score;
            }
            storeLower(move, score, depth);
            if (score >= beta) {
                storeLower(move, beta, depth);
                for (int i = n; list[i]; i++) list[i] = Move(list[i]);
                sortRootList(list);
                return beta;
            }
        }
    }
    // best is the main searcher's rootResult.bestMove here too: a move that beat alpha only in
    // the zero-window search gave the place back to the one before it.
    if (alpha > alpha0) storeLower(best, alpha, depth);
    storeUpper(alpha, depth);
    sortRootList(list);
    return alpha;
}

// Sorts entry, the line just searched with that score, into the best-first multiPvList: slot is
// free and the slots before it are sorted. The best line becomes the root's result.
static void insertLine(int slot, ScoredMove entry, int score) {
    int j = slot;
    for (; j > 0 && entryScore(rootResult.multiPvList[j - 1]) < score; j--) rootResult.multiPvList[j] = rootResult.multiPvList[j - 1];
    rootResult.multiPvList[j] = entry;
    rootResult.bestMove       = Move(rootResult.multiPvList[0]);
    rootResult.bestScore      = entryScore(rootResult.multiPvList[0]);
}

// MultiPV: the first rootResult.lines entries of multiPvList are searched with the full window and
// kept sorted best first; every later move must beat the weakest of them (theta) in a
// zero-window search before it earns an exact score and a place among them.
int searchRootMulti(int depth) {
    assert(pos->current == pos->states && rootResult.lines > 1);
    const int lines     = rootResult.lines;
    int       iteration = iterationOf(depth);
    printIterationStart(iteration);

    int i = 0;
    for (; i < lines && rootResult.multiPvList[i]; i++) {
        Move move                 = Move(rootResult.multiPvList[i]);
        rootResult.multiPvList[i] = move;
        announceMove(move, i + 1);
        int childDepth = depth - PlyUnit + pvExtension(move);
        makeMove(move);
        int score = -searchPv(-MateScore, MateScore, childDepth);
        unmakeMove(move);
        insertLine(i, withScore(move, score), score);
        printMultiPv(iteration, i);
    }
    if (i < lines) return entryScore(rootResult.multiPvList[0]);

    int theta = entryScore(rootResult.multiPvList[lines - 1]);
    for (; rootResult.multiPvList[i]; i++) {
        Move move                 = Move(rootResult.multiPvList[i]);
        rootResult.multiPvList[i] = move;
        announceMove(move, i + 1);
        int childDepth = depth - PlyUnit + pvExtension(move);
        makeMove(move);
        int score = -searchZw(-theta, childDepth, ChildFlags);
        if (score > theta) score = -searchPv(-MateScore, -theta, childDepth);
        unmakeMove(move);
        ScoredMove entry = withScore(move, score);
        rootResult.multiPvList[i] = entry;
        if (score > theta) {
            // The weakest line drops out to place lines; the new one is sorted in.
            for (int j = i; j > lines - 1; j--) rootResult.multiPvList[j] = rootResult.multiPvList[j - 1];
            insertLine(lines - 1, entry, score);
            theta = entryScore(rootResult.multiPvList[lines - 1]);
            printMultiPv(iteration, i);
        }
    }
    return entryScore(rootResult.multiPvList[0]);
}

// The legal root moves in generation order, with the hash move in front. On the way each
// alternative gets a quick quiescence look: if one comes within EasyMoveMargin of the hash
// move's value, the position is no easy move.
void buildRootList() {
    assert(pos->current == pos->states);
    PositionState* root = pos->states;
    int  hashValue;
    Move hashMove = probeRoot(&hashValue);

    ScoredMove* list = root->moves;
    ScoredMove* end  = generateAllMoves(list);

    int kept = 0;
    for (ScoredMove* generated = list; generated < end; generated++) {
        Move move = Move(*generated);
        makeMove(move);
        if (!lastMoveWasLegal() || (limits.searchMovesOnly && !isSearchMove(move))) {
            unmakeMove(move);
            continue;
        }
        list[kept++] = move;
        pollWhenDue();
        if (move != hashMove && rootResult.easyMove) {
            int score = -quiesce(EasyMoveMargin + 1 - hashValue, Horizon, ProbeHash);
            if (score >= hashValue - EasyMoveMargin) rootResult.easyMove = 0;
        }
        unmakeMove(move);
    }
    list[kept] = 0;

    for (int i = 0; hashMove && i < kept; i++) {
        if (list[i] != hashMove) continue;
        list[i]      = list[0];
        list[0]      = hashMove;
        rootResult.bestMove = hashMove;
        break;
    }
}

// The root move about to be searched, for the input poll's delayed currmove line.
static void announceMove(Move move, int number) {
    searcher->rootMove       = move;
    searcher->rootMoveNumber = number;
    searcher->rootMovesBegun++;
}

// Stable, by the order key (bits 16-31, unsigned), largest first.
static void sortRootList(ScoredMove* list) {
    for (int i = 1; list[i]; i++) {
        ScoredMove entry = list[i];
        int j = i;
        for (; j > 0 && orderKey(list[j - 1]) < orderKey(entry); j--) list[j] = list[j - 1];
        list[j] = entry;
    }
}

static bool isSearchMove(Move move) {
    for (int i = 0; i < limits.searchMoveCount; i++)
        if (limits.searchMoves[i] == move) return true;
    return false;
}
