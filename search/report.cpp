// search/report.cpp: everything the search tells the interface. No principal variation is
// kept while searching; the printed line is rebuilt from the hash tables at print time.
#include "search/report.h"
#include <cassert>
#include <cinttypes>
#include <cstdio>
#include "base/build.h"
#include "base/platform.h"
#include "board/makemove.h"
#include "board/movecheck.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/rules.h"
#include "search/threads.h"
#include "search/values.h"

static void     pvText(const Move* line, char* text);
static uint64_t nodesPerSecond();
static int      selectiveDepth();
static int      deepestShown();
static void     guiFields(char* text);
static int      printedLength();
static void     printBoundedLine(Move first, const Move* searched, int depth, int alpha, int beta, int score);
static void     takeSearchedLine(Move first, const Move* searched);
static Move     replyIfLegal(Move reply);

// The first two moves of the last line printed, at several searchers: the answer's ponder move.
static Move shownFirst, shownReply;

void startPvLine(int count, int capacity) {
    assert(count >= 0 && count <= capacity && capacity <= MaxPvLength);
    searcher->pvCount    = count;
    searcher->pvCapacity = capacity;
    searcher->pvShown    = -1;
}

// Mate scores become moves to mate: the side to move mating at ply p scores MateScore - p,
// which is mate in (p + 1) / 2; being mated at ply p is mate in -p / 2. The scores beyond
// MateBound that no line reaches (the evaluation buttons' permanent bounds) are verdicts,
// not mates: they are shown at the edge of the centipawn range.
int scoreText(int score, const char** prefix) {
    *prefix = "mate ";
    if (score >= MateScore - LongestMate)  return movesToMate(score);
    if (score <= LongestMate - MateScore) return -movesToMate(-score);
    *prefix = "cp ";
    return score > MateBound ? MateBound : score < -MateBound ? -MateBound : score;
}

// Legality is decided after the move: it was illegal when the side now to move attacks
// the mover's king. The evaluation fills the attack maps this reads.
bool lastMoveWasLegal() {
    evaluate();
    return !moverKingExposed();
}

// The walk below and the line printed from it end at different places. The walk keeps its
// own stopping rule, since every probe and make of it touches the tables and the node count
// that the next iterations see; the printed line ends where the search sees a draw, with the
// move that reaches it: the fifty-move limit (a mate there has no move to follow anyway) or
// a repetition, which the walk may only notice a move later.
static bool lineEndsInDraw() { return pos->current->fifty >= FiftyMoveLimit || repeatsEarlier(); }

// After a move of the line is made: the printed line ends with it if it draws.
static void markDraw() {
    if (searcher->pvShown < 0 && lineEndsInDraw()) searcher->pvShown = searcher->pvCount;
}

// Walks the hash moves from the current position. A move is followed only when it is
// valid and legal here, so a key collision in either table can never put a wrong move on
// the line; the walk ends at a repetition of a position after the first move since the
// last irreversible one.
void collectPv() {
    if (searcher->pvCount >= searcher->pvCapacity) { searcher->pvLine[searcher->pvCount] = 0; return; }
    Move move = probePvLine();   // also keeps the line's PV-hash entries in both tables
    evaluate();   // the validity test reads the node's attack maps
    if (!move || !moveIsValid(move)) { searcher->pvLine[searcher->pvCount] = 0; return; }
    makeMove(move);
    if (!lastMoveWasLegal()) { unmakeMove(move); searcher->pvLine[searcher->pvCount] = 0; return; }
    searcher->pvLine[searcher->pvCount++] = move;
    markDraw();
    int fifty = pos->current->fifty;
    if (fifty > 4) {
        for (int i = 4; i < fifty && i <= pos->gamePly; i += 2) {
            if (pos->keyHistory[pos->gamePly - i] == pos->current->key) {
                searcher->pvLine[searcher->pvCount] = 0;
                unmakeMove(move);
                return;
            }
        }
    }
    collectPv();
    unmakeMove(move);
}

int pvLineLength() { return searcher->pvCount; }

static int printedLength() { return searcher->pvShown >= 0 && searcher->pvShown < searcher->pvCount ? searcher->pvShown : searcher->pvCount; }

// The line starts with the root list's first move, which is the best move so far.
bool collectRootPv() { return collectRootPv(Move(pos->states[0].moves[0])); }

bool collectRootPv(Move first) {
    assert(pos->current == pos->states);
    if (!first) return false;
    searcher->pvLine[0] = first;
    startPvLine(1, MaxPvLength);
    makeMove(first);
    markDraw();
    collectPv();
    unmakeMove(first);
    searcher->pvLine[printedLength()] = 0;
    return true;
}

void printInfo(int depth, int alpha, int beta, int score) {
#if defined(VESK_THREADS)
    const Move* searched = searcher->searchedLine[0];
#else
    const Move* searched = nullptr;
#endif
    printBoundedLine(Move(pos->states[0].moves[0]), searched, depth, alpha, beta, score);
}

void printLineOf(Move first, int depth, int score, const Move* searched) {
    printBoundedLine(first, searched, depth, -MateScore, MateScore, score);
}

// With helpers in the search the tables' line may run on into another searcher's deeper line,
// past the mate or the score it is printed with; so PvLine becomes the line the score was found
// with (the first move alone where that is not known). The walk behind it has run all the same:
// what it writes back to the tables stays as with one searcher.
static void takeSearchedLine([[maybe_unused]] Move first, [[maybe_unused]] const Move* searched) {
#if defined(VESK_THREADS)
    if (searcherCount() == 1) return;
    int length = 1;
    searcher->pvLine[0] = first;
    if (searched && searched[0] == first)
        for (; length < MaxPvLength && searched[length]; length++) searcher->pvLine[length] = searched[length];
    searcher->pvLine[length] = 0;
    shownFirst = first;
    shownReply = searcher->pvLine[1];
#endif
}

static void printBoundedLine(Move first, const Move* searched, int depth, int alpha, int beta, int score) {
    int seldepth = selectiveDepth();
    if (!collectRootPv(first)) return;
    takeSearchedLine(first, searched);

    const char* bound = score >= beta ? " lowerbound" : score <= alpha ? " upperbound" : "";
    const char* prefix;
    int  shown = scoreText(score, &prefix);
    char text[MaxPvLength * 6 + 1];
    pvText(searcher->pvLine, text);
    if (PlusBuild) {
        char fields[96];
        guiFields(fields);
        printf("info depth %d seldepth %d score %s%d%s%s pv %s\n", depth, seldepth, prefix, shown, bound, fields, text);
    } else {
        printf("info depth %d seldepth %d score %s%d%s nodes %" PRIu64 " nps %" PRIu64 " pv %s\n",
               depth, seldepth, prefix, shown, bound, searchedNodes(), nodesPerSecond(), text);
    }
    fflush(stdout);
}

void printMultiPv(int depth, int searched) {
    int seldepth = selectiveDepth();
    for (int j = 0; j < rootResult.lines && rootResult.multiPvList[j]; j++) {
        Move move  = Move(rootResult.multiPvList[j]);
        int  score = int16_t(uint32_t(rootResult.multiPvList[j]) >> 16);
        searcher->pvLine[0] = 0;
        startPvLine(0, MaxPvLength - 1);
        makeMove(move);
        markDraw();
        collectPv();
        unmakeMove(move);
        int length = printedLength();
        for (int i = length; i > 0; i--) searcher->pvLine[i] = searcher->pvLine[i - 1];
        searcher->pvLine[0]          = move;
        searcher->pvLine[length + 1] = 0;

        const char* prefix;
        int  shown = scoreText(score, &prefix);
        char text[MaxPvLength * 6 + 1];
        pvText(searcher->pvLine, text);
        // Entries after the one just searched still hold the previous iteration's score.
        int lineDepth = j > searched ? depth - 1 : depth;
        if (PlusBuild) {
            char fields[96];
            guiFields(fields);
            printf("info depth %d seldepth %d multipv %d score %s%d%s pv %s\n", lineDepth, seldepth, j + 1, prefix,
                   shown, fields, text);
        } else {
            printf("info multipv %d depth %d score %s%d nodes %" PRIu64 " nps %" PRIu64 " pv %s\n",
                   j + 1, lineDepth, prefix, shown, searchedNodes(), nodesPerSecond(), text);
        }
    }
    fflush(stdout);
}

// An iteration begins. The plus build adds what GUIs show beside the depth, with the
// selective depth of the iteration before (the records below the root are cleared by now).
void printIterationStart(int depth) {
    if (PlusBuild) {
        char fields[96];
        guiFields(fields);
        printf("info depth %d seldepth %d%s\n", depth, deepestShown(), fields);
    } else {
        printf("info depth %d\n", depth);
    }
    fflush(stdout);
}

void printCurrentMove(Move move, int number) {
    char text[8];
    moveToText(move, text);
    printf("info currmove %s currmovenumber %d\n", text, number);
    fflush(stdout);
}

// UCI's null move: the answer when there is no move to play.
void printNoMove() {
    printf("bestmove 0000\n");
    fflush(stdout);
}

// The remembered best move may come from a search of another position (a held result
// asked for after a new "position"); it is printed only when it is a legal move of the
// current root, and otherwise UCI's null move stands for it.
void printBestMove(Move best, int score) {
    const char* prefix;
    int         shown = scoreText(score, &prefix);
    if (PlusBuild) {
        char fields[96];
        guiFields(fields);
        printf("info depth %d seldepth %d score %s%d%s\n", rootResult.answerDepth, selectiveDepth(), prefix, shown, fields);
    } else {
        printf("info nodes %" PRIu64 " score %s%d\n", searchedNodes(), prefix, shown);
    }
    fflush(stdout);
    pos->current = pos->states;
    evaluate();
    bool legal = best && moveIsValid(best);
    Move ponder = 0;
    if (legal) {
        makeMove(best);
        legal = lastMoveWasLegal();
        if (legal) {
            startPvLine(0, 1);
            collectPv();
            if (searcher->pvCount == 1) ponder = searcher->pvLine[0];
            // With helpers the expected reply is the one of the line printed for this move.
            if (searcherCount() > 1 && shownFirst == best) ponder = replyIfLegal(shownReply);
            shownFirst = 0;
        }
        unmakeMove(best);
    }
    if (!legal) {
        printNoMove();
        return;
    }

    char bestText[8], ponderText[8];
    moveToText(best, bestText);
    if (ponder) {
        moveToText(ponder, ponderText);
        printf("bestmove %s ponder %s\n", bestText, ponderText);
    } else {
        printf("bestmove %s\n", bestText);
    }
    fflush(stdout);
}

// After the best move: the reply when it is a legal move here (a line printed for another root
// may name anything), else none.
static Move replyIfLegal(Move reply) {
    evaluate();
    if (!reply || !moveIsValid(reply)) return 0;
    makeMove(reply);
    bool legal = lastMoveWasLegal();
    unmakeMove(reply);
    return legal ? reply : 0;
}

static void pvText(const Move* line, char* text) {
    char* out = text;
    *out = 0;
    for (int i = 0; i < MaxPvLength && line[i]; i++) {
        if (i) *out++ = ' ';
        moveToText(line[i], out);
        while (*out) out++;
    }
}

// The nodes of every searcher: the main one's exact count and what the helpers published.

static uint64_t nodesPerSecond() {
    uint32_t elapsed = tickCount() - rootResult.startTime;
    return elapsed ? searchedNodes() * 1000 / elapsed : 0;
}

// The deepest selective depth this search reported; every search has a table date of its own.
static uint32_t shownDate;
static int      shownSelDepth;

static int deepestShown() { return shownDate == hashDate ? shownSelDepth : 0; }

// The deepest ply reached since the driver last cleared the records below the root. The
// plus build remembers the deepest it reported, for the line that starts the next iteration.
static int selectiveDepth() {
    int depth = 0;
    while (depth < MaxPly - 2 && pos->states[depth + 1].key) depth++;
    if (PlusBuild && depth > deepestShown()) {
        shownDate     = hashDate;
        shownSelDepth = depth;
    }
    return depth;
}

// The fields of the plus build's lines after the score, in the order GUIs know them: the
// nodes, the speed, how full the table is and the time, the last two for GUIs that show
// them (a search's speed and time in milliseconds read from one tick).
static void guiFields(char* text) {
    uint32_t elapsed = tickCount() - rootResult.startTime;
    uint64_t nodes   = searchedNodes();
    uint64_t speed   = elapsed ? nodes * 1000 / elapsed : 0;
    snprintf(text, 96, " nodes %" PRIu64 " nps %" PRIu64 " hashfull %d time %" PRIu32, nodes, speed, hashFull(), elapsed);
}
