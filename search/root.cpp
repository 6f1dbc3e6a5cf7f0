// search/root.cpp: the search driver. It prepares the root move list, may answer at once,
// and otherwise deepens iteratively with aspiration windows until the depth limit or the
// input poll ends the search.
#include "search/root.h"
#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include "base/build.h"
#include "base/platform.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/pvsearch.h"
#include "search/quiesce.h"
#include "search/report.h"
#include "search/search.h"
#include "search/zerowindow.h"

Move       rootBestMove;
int        rootBestScore;
ScoredMove MultiPvList[MaxMoves];
int        scoreDropped, bestMoveChanged, bestMoveStable, easyMove;

// What an abandoned search must put back: the abort can come from deep inside the tree,
// where the board and the stack hold the position of some node far from the root.
static PositionState rootBackup;
static Board         boardBackup;
static int           rootGamePly;

static bool answerAtOnce();
static bool mateFromRoot(int* value);
static bool iterate();
static void finishSearch(bool byItself);
static void clearPlies();
static void announceMove(Move move, int number);
static void sortRootList(ScoredMove* list);
static bool isSearchMove(Move move);
static void insertLine(int slot, ScoredMove entry, int score);

static unsigned   orderKey(ScoredMove entry)  { return uint32_t(entry) >> 16; }
static int        entryScore(ScoredMove entry) { return int16_t(uint32_t(entry) >> 16); }
static ScoredMove withScore(Move move, int score) {
    return ScoredMove((uint32_t(uint16_t(score)) << 16) | move);
}

void runSearch() {
    hashDate++;
    nodes = 0;
    schedulePoll();
    if (current != StateStack) StateStack[0] = *current;
    rootBackup    = StateStack[0];
    boardBackup   = board;
    rootGamePly   = gamePly;
    current       = StateStack;
    easyMove      = 1;
    rootBestMove  = fallbackMove;
    rootBestScore = 0;   // no score of an earlier search is reported for this one

    // The input poll jumps back here when the search must end. Only globals are read
    // after the jump; the iterations keep their locals in iterate(), which is abandoned.
    // The point is armed before the root list is built, whose quiescence looks can be
    // long in a position full of captures; an abort there plays the fallback move.
    if (setjmp(searchReturn)) {
        searchReturnArmed = 0;
        current           = StateStack;
        board             = boardBackup;
        StateStack[0]     = rootBackup;
        gamePly           = rootGamePly;
        finishSearch(false);
        return;
    }
    searchReturnArmed = 1;

    evaluate();
    buildRootList();
    if (searchLines > 1) {
        memset(MultiPvList, 0, sizeof MultiPvList);
        for (int i = 0; StateStack[0].moves[i]; i++) MultiPvList[i] = Move(StateStack[0].moves[i]);
    }
    Move first = Move(StateStack[0].moves[0]);
    if (!first) {
        // Nothing here for the search (no legal move, or a restriction to moves it does not
        // generate): the fallback move, or UCI's null move, is the answer, at once.
        searchReturnArmed = 0;
        rootBestMove      = fallbackMove;
        finishSearch(false);
        return;
    }
    rootBestMove = first;
    if (!untimed && answerAtOnce()) {
        searchReturnArmed = 0;
        searching         = 0;
        return;
    }

    bool byItself = iterate();
    searchReturnArmed = 0;
    finishSearch(byItself);
}

// A search that must wait for "stop" or "ponderhit" holds its result back, whatever ended
// it short of a "stop": a limit, or the last iteration. So does a search without any limit
// that runs out of iterations (byItself). Everything else prints the result at once.
static void finishSearch(bool byItself) {
    searching = 0;
    bool unlimited = untimed && maxDepth >= DepthUnset && !nodeLimit && !moveTime;
    if (!stopCommanded && (ponderPending || infiniteSearch || (byItself && unlimited))) {
        resultHeld = 1;
        return;
    }
    resultHeld = 0;
    if (rootBestMove) {
        printBestMove();
    } else {
        printf("bestmove 0000\n");
        fflush(stdout);
    }
}

// The two quick answers of a timed search: a forced move after a one-ply search, and a
// move the previous search already proved deep enough, when the time it would take to
// reach the same depth again is more than the budget allows.
static bool answerAtOnce() {
    if (!StateStack[0].moves[1]) {
        int score = searchRoot(-MateScore, MateScore, OnePlyDepth);
        completedDepth = DepthUnset;
        printInfo(6, -MateScore, MateScore, score);
        printBestMove();
        return true;
    }
    if (completedDepth >= DepthUnset) return false;

    const PvHashEntry* entry = findPvEntry();
    if (!entry || entry->depth < completedDepth - 8) return false;

    // Each missing ply doubles the estimate, in 64 bits so that the doubling of a large
    // budget cannot overflow.
    int     depth = entry->depth;
    int64_t time  = easyMove ? softLimit / 3 : softLimit;
    while (depth < completedDepth - 1) { depth += 2; time *= 2; }
    if (depth < completedDepth) time = time * 7 / 5;
    if (time >= iterationTime) return false;

    int value = entry->value;
    if ((value > MateBound || value < -MateBound) && !mateFromRoot(&value)) return false;
    iterationTime = 0;
    rootBestScore = value;
    printInfo((entry->depth - Horizon) / 2, -MateScore, MateScore, value);
    completedDepth = DepthUnset;
    printBestMove();
    return true;
}

// A mate score counts plies from the root of the search that stored it, which was an earlier
// position of the game. The mate is answered at once only when the line printed from here
// plays it out; *value then counts from this root, for the side to move.
static bool mateFromRoot(int* value) {
    if (!collectRootPv()) return false;
    int length = 0;
    while (PvLine[length]) makeMove(PvLine[length++]);
    bool mated = sideIsMated();
    for (int i = length; i-- > 0; ) unmakeMove(PvLine[i]);
    bool weMate = length % 2 == 1;
    if (!mated || weMate != (*value > 0)) return false;
    *value = weMate ? MateScore - length : length - MateScore;
    return true;
}

// Iterative deepening in half plies. From the seventh iteration on, each iteration starts
// with a window of +-15 around the previous score; a failure widens only the failing
// side, doubling the step, and after the fifth failure the full window is used. A fail
// high also deepens the iteration by a ply, since the move that failed high is worth a
// deeper look.
// True when the iterations ran out, false when the mate limit ended them.
static bool iterate() {
    const bool useAspiration = BasicBuild || aspiration;
    const bool failLowLines  = !BasicBuild && extendedInfo;
    const int  step          = !BasicBuild && halfPly ? 1 : 2;

    // Depth 127 marks a permanent bound in the hash table; no iteration may store it.
    const int depthLimit = maxDepth < FixedDepth ? maxDepth : FixedDepth;

    int depth = OnePlyDepth, previous = -MateScore;
    scoreDropped    = 0;
    bestMoveChanged = 0;
    while (depth < depthLimit) {
        clearPlies();
        int iteration = (depth - Horizon) / 2;
        int score;
        if (searchLines > 1) {
            score = searchRootMulti(depth);
        } else if (iteration >= 7 && useAspiration) {
            int delta = 15, alpha = previous - 15, beta = previous + 15;
            for (;;) {
                if (delta >= 480) { score = searchRoot(-MateScore, MateScore, depth); break; }
                score = searchRoot(alpha, beta, depth);
                if (score <= alpha) {
                    // The walk behind a printed line writes that line back to the hash
                    // tables, so it runs unprinted too: which lines are shown must not
                    // change what the next search finds in the tables.
                    if (failLowLines)
                        printInfo(iteration, alpha, beta, score);
                    else
                        collectRootPv();
                    alpha -= delta;
                    delta *= 2;
                } else if (score >= beta) {
                    printInfo(iteration, alpha, beta, score);
                    beta += delta;
                    completedDepth = depth;
                    delta *= 2;
                    iterationTime = int32_t(tickCount() - startTime);
                    if (depth < maxDepth && depth + 2 < FixedDepth) {
                        depth += 2;
                        iteration = (depth - Horizon) / 2;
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
        if (iteration > 5 && searchLines == 1) printInfo(iteration, -MateScore, MateScore, score);

        StateStack[0].score = int16_t(score);
        completedDepth = depth;
        scoreDropped   = score < previous - 50;
        iterationTime  = int32_t(tickCount() - startTime);
        previous       = score;
        if (mateLimit && score > MateBound && (IllegalScore - score) / 2 <= mateLimit) {
            // The proof is the line of this iteration; below iteration 6 none was printed.
            if (iteration <= 5 && searchLines == 1) printInfo(iteration, -MateScore, MateScore, score);
            return false;
        }
        pollInput(0);
        depth += step;
    }
    return true;
}

// The root search. The first move gets the full window; the others must first beat alpha
// in a zero-window search. Each entry's high half records how the move did, and the list
// is sorted by it afterwards, so the next iteration starts with the latest best move,
// then the earlier best moves, then the moves that came close.
int searchRoot(int alpha, int beta, int depth) {
    assert(current == StateStack);
    const int alpha0 = alpha;
    ScoredMove* list = StateStack[0].moves;
    bool firstFailedLow = false;
    bestMoveStable = 1;
    printf("info depth %d\n", (depth - Horizon) / 2);
    fflush(stdout);

    for (int n = 1; list[n - 1]; n++) {
        ScoredMove& entry = list[n - 1];
        Move move = Move(entry);
        entry = move;
        announceMove(move, n);
        int childDepth = depth - 2 + pvExtension(move);
        makeMove(move);
        int score;
        if (n == 1) {
            score = -searchPv(-beta, -alpha, childDepth);
            firstFailedLow = score <= alpha;
            // The best move so far now stands at this bound, which the closing line reports if
            // the search ends before a move beats it.
            if (firstFailedLow) rootBestScore = score;
        } else {
            score = -searchZw(-alpha, childDepth, ChildFlags);
            if (score > alpha) {
                // A new best move is on its way. It stands as the best move while its
                // full-window search runs, so that an abort in the middle plays it.
                entry |= 1 << 16;
                bestMoveStable = 0;
                if (!firstFailedLow) easyMove = 0;
                Move previousBest = rootBestMove;
                rootBestMove = move;
                score = -searchPv(-beta, -alpha, childDepth);
                if (score > alpha && depth >= BestMoveChangeDepth) bestMoveChanged = 1;
                if (score <= alpha) rootBestMove = previousBest;
            }
        }
        unmakeMove(move);

        if (score > alpha) {
            entry = ScoredMove((uint32_t(entry) & 0xFFFFF) | (uint32_t(n) << 20));
            alpha         = score;
            rootBestMove  = move;
            rootBestScore = score;
            storeLower(move, score, depth);
            if (score >= beta) {
                storeLower(move, beta, depth);
                for (int i = n; list[i]; i++) list[i] = Move(list[i]);
                sortRootList(list);
                return beta;
            }
        }
    }
    if (alpha > alpha0) storeLower(rootBestMove, alpha, depth);
    storeUpper(alpha, depth);
    sortRootList(list);
    return alpha;
}

// Sorts entry, the line just searched with that score, into the best-first MultiPvList: slot is
// free and the slots before it are sorted. The best line becomes the root's result.
static void insertLine(int slot, ScoredMove entry, int score) {
    int j = slot;
    for (; j > 0 && entryScore(MultiPvList[j - 1]) < score; j--) MultiPvList[j] = MultiPvList[j - 1];
    MultiPvList[j] = entry;
    rootBestMove  = Move(MultiPvList[0]);
    rootBestScore = entryScore(MultiPvList[0]);
}

// MultiPV: the first searchLines entries of MultiPvList are searched with the full window and
// kept sorted best first; every later move must beat the weakest of them (theta) in a
// zero-window search before it earns an exact score and a place among them.
int searchRootMulti(int depth) {
    assert(current == StateStack && searchLines > 1);
    const int lines = searchLines;
    int iteration = (depth - Horizon) / 2;
    printf("info depth %d\n", iteration);
    fflush(stdout);

    int i = 0;
    for (; i < lines && MultiPvList[i]; i++) {
        Move move = Move(MultiPvList[i]);
        MultiPvList[i] = move;
        announceMove(move, i + 1);
        int childDepth = depth - 2 + pvExtension(move);
        makeMove(move);
        int score = -searchPv(-MateScore, MateScore, childDepth);
        unmakeMove(move);
        insertLine(i, withScore(move, score), score);
        printMultiPv(iteration, i);
    }
    if (i < lines) return entryScore(MultiPvList[0]);

    int theta = entryScore(MultiPvList[lines - 1]);
    for (; MultiPvList[i]; i++) {
        Move move = Move(MultiPvList[i]);
        MultiPvList[i] = move;
        announceMove(move, i + 1);
        int childDepth = depth - 2 + pvExtension(move);
        makeMove(move);
        int score = -searchZw(-theta, childDepth, ChildFlags);
        if (score > theta) score = -searchPv(-MateScore, -theta, childDepth);
        unmakeMove(move);
        ScoredMove entry = withScore(move, score);
        MultiPvList[i] = entry;
        if (score > theta) {
            // The weakest line drops out to place lines; the new one is sorted in.
            for (int j = i; j > lines - 1; j--) MultiPvList[j] = MultiPvList[j - 1];
            insertLine(lines - 1, entry, score);
            theta = entryScore(MultiPvList[lines - 1]);
            printMultiPv(iteration, i);
        }
    }
    return entryScore(MultiPvList[0]);
}

// The legal root moves in generation order, with the hash move in front. On the way each
// alternative gets a quick quiescence look: if one comes within 150 of the hash move's
// value, the position is no easy move.
void buildRootList() {
    assert(current == StateStack);
    PositionState* root = StateStack;
    int  hashValue;
    Move hashMove = probeRoot(&hashValue);

    ScoredMove* list = root->moves;
    ScoredMove* end  = generateAllMoves(list);

    int kept = 0;
    for (ScoredMove* generated = list; generated < end; generated++) {
        Move move = Move(*generated);
        makeMove(move);
        if (!lastMoveWasLegal() || (searchMovesOnly && !isSearchMove(move))) {
            unmakeMove(move);
            continue;
        }
        list[kept++] = move;
        pollWhenDue();
        if (move != hashMove && easyMove) {
            int score = -quiesce(151 - hashValue, Horizon, ProbeHash);
            if (score >= hashValue - 150) easyMove = 0;
        }
        unmakeMove(move);
    }
    list[kept] = 0;

    for (int i = 0; hashMove && i < kept; i++) {
        if (list[i] != hashMove) continue;
        list[i]      = list[0];
        list[0]      = hashMove;
        rootBestMove = hashMove;
        break;
    }
}

static void clearPlies() {
    memset(StateStack + 1, 0, sizeof(PositionState) * (MaxPly - 1));
}

// The input poll prints this line at most once a second, after the first five seconds.
static void announceMove(Move move, int number) {
    char text[8];
    moveToText(move, text);
    snprintf(delayedOutput, sizeof delayedOutput, "info currmove %s currmovenumber %d\n", text, number);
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
    int count = searchMoveCount < 256 ? searchMoveCount : 256;
    for (int i = 0; i < count; i++)
        if (searchMoves[i] == move) return true;
    return false;
}
