// uci/loop.cpp: start-up, the command table, the position command and the option scan
#include "uci/loop.h"
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include "base/build.h"
#include "base/memory.h"
#include "base/platform.h"
#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "search/attackmaps.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/picker.h"
#include "search/report.h"
#include "search/root.h"
#include "search/search.h"
#include "uci/bench.h"
#include "uci/go.h"
#include "uci/inspect.h"
#include "uci/poll.h"

char inputLine[InputLineSize];
int  quitAfterBenchmark;

static bool inputEnded;   // standard input has reached its end

bool ponderOption;

static void dispatchLine();
static void dispatchDuringBenchmark();
static void printIdentification();
static void setPosition();
static void playRootMove(Move move);
static void scanOptions();
static void ponderHit();
static void printHeldResult();

// Start-up: every module's set-up, in the order they depend on each other. The processor
// queries pick the evaluation build and (32-bit) the prefetch; the geometry tables come
// before everything that reads them; the new game sets up the start position, which needs
// the keys, the piece-square values and the hash table. Each step runs once per process.
void initEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    usePopcount = cpuHasPopcount();
#if defined(__i386__) && !defined(__SSE__)
    usePrefetch = cpuHasPrefetch();
#endif
    resetSearchControl(ControlReset::StartUp);
    hashDate = 1;
    ponderOption = false;
    // The two fixed hash tables are read at random like the transposition table; they must
    // be given large pages before their first write.
    adviseLargePages(PawnHash, sizeof PawnHash);
    adviseLargePages(PvHash, sizeof PvHash);
    resizeHash(DefaultHashMb);
    memset(StateStack, 0, sizeof StateStack);
    initTables();
    initEvalTables();
    initFenCodes();
    initKeys();
    initMaterialTable();
    newGame();
}

// Everything a session can change goes back to its start-up value; the constant tables
// are filled once and kept. The table shrinks to the smallest size, which keeps the reset
// cheap for a fuzzer that runs thousands of sessions, and only a resize or a clear can
// change what a search sees. Output and input are left as the harness set them up, apart
// from what the input layer still holds of the last session.
void resetEngineForTest() {
    initEngine();
    resetSearchControl(ControlReset::StartUp);
    benchmarkRunning   = 0;
    inputIgnored       = 0;
    inputEnded         = false;
    quitAfterBenchmark = 0;
    ponderOption       = false;
    spaceEvaluation    = false;
    favor              = 0;
    hashDate           = 1;
    rootBestMove       = 0;
    rootBestScore      = 0;
    lastOutputTime     = 0;
    nodes              = 0;
    memset(inputLine, 0, sizeof inputLine);
    memset(MultiPvList, 0, sizeof MultiPvList);
    memset(PawnHash, 0, sizeof PawnHash);
    pawnEntry = PawnHash;
    resizeHash(MinHashMb);   // newGame clears it, whether it could be resized or not
    clearPvHash();
    memset(StateStack, 0, sizeof StateStack);
    memset(KeyHistory, 0, sizeof KeyHistory);
    current = StateStack;
    newGame();
    prepareInput();
}

// A new game forgets everything learnt about earlier positions (the transposition table
// and the history cells), returns to the start position and leaves the search idle.
void newGame() {
    clearHash();
    resetHistory();
    setupFromFen(StartFen);
    resetSearchControl(ControlReset::NewGame);
}

void startEngine() {
    initEngine();
    setvbuf(stdout, nullptr, _IONBF, 0);
    fflush(nullptr);
    prepareOutput();
    prepareInput();
    printf("%s\n\n", EngineName);
}

void processLine() {
    if (inputEnded || readLine(inputLine, InputLineSize) < 0) {
        // The end of input ends the engine, but not a benchmark or perft typed ahead of it.
        if (benchmarkRunning) {
            inputIgnored = 1;
            quitAfterBenchmark = 1;
            return;
        }
        // Nobody will send "stop" any more: a running search ends as if it had come and
        // prints its answer, and the loop ends the engine once the search has returned.
        // The flag spares that last call a second read, which would wait on a terminal.
        inputEnded = true;
        if (searching) {
            inputIgnored  = 1;
            stopRequested = 1;
            stopCommanded = 1;
            return;
        }
        if (resultHeld) printHeldResult();
        endProgram(0);
    }
    lineReadTime = microTicks();
    normalizeLine(inputLine);
    dispatchLine();
}

void executeLine(const char* line) {
    if (line != inputLine) {
        size_t length = strnlen(line, InputLineSize - 1);
        memcpy(inputLine, line, length);
        inputLine[length] = 0;
    }
    lineReadTime = microTicks();
    normalizeLine(inputLine);
    dispatchLine();
}

// UCI allows any run of spaces and tabs between tokens and around a line: a tab reads as a
// space, a run as one space, and nothing is left at either end.
void normalizeLine(char* line) {
    char* out = line;
    for (const char* in = line; *in; in++) {
        char c = *in == '\t' ? ' ' : *in;
        if (c == ' ' && (out == line || out[-1] == ' ')) continue;
        *out++ = c;
    }
    if (out > line && out[-1] == ' ') out--;
    *out = 0;
}

// Commands are recognised by fixed leading characters, in this order; "position", "go",
// "setoption" and "bench" only by their first letters, the others as the whole line.
static void dispatchLine() {
    const char* line = inputLine;
    if (benchmarkRunning) {
        dispatchDuringBenchmark();
    } else if (!searching && (!strcmp(line, "d") || !strcmp(line, "eval"))) {
        if (line[0] == 'd') printDiagram(); else printEvaluation(true);
    } else if (!strcmp(line, "uci")) {
        printIdentification();
        if (!searching) newGame();
    } else if (!strcmp(line, "ucinewgame")) {
        // Each game stands alone: nothing the last one proved may answer for this one, so
        // the principal variations go too, as with "Clear Hash".
        if (!searching) {
            stopRequested = 0;
            newGame();
            clearPvHash();
        }
    } else if (!strcmp(line, "isready")) {
        printf("readyok\n");
        fflush(stdout);
    } else if (!strncmp(line, "position", 8)) {
        if (!searching) setPosition();
    } else if (!strncmp(line, "go", 2)) {
        if (!searching) {
            if (!strncmp(line, "go perft", 8) && (!line[8] || line[8] == ' ')) runPerft(readNumber(line + 8));
            else startSearch();
        }
    } else if (!strncmp(line, "setoption", 9)) {
        scanOptions();
    } else if (!strcmp(line, "stop")) {
        stopRequested = 1;
        if (searching) stopCommanded = 1;
        else if (resultHeld) printHeldResult();
    } else if (!strcmp(line, "ponderhit")) {
        if (searching) ponderHit();
        else {
            ponderPending = 0;
            if (resultHeld && !infiniteSearch) printHeldResult();
        }
    } else if (!strcmp(line, "quit")) {
        quit();
    } else if (!strncmp(line, "bench", 5)) {
        if (!searching) runBenchmark();
    }
}

// The benchmark's searches (and "go perft") poll for input like any other. Nothing may
// start, resize or reset under them, so only three commands act: "isready" is answered,
// "stop" ends the count early (its searches jump back to the return point it armed), and
// "quit" ends the engine once the count is done: a benchmark or perft typed ahead of
// "quit" (or of the end of input) runs to its end. Input after "quit" is not read.
static void dispatchDuringBenchmark() {
    const char* line = inputLine;
    if (!strcmp(line, "isready")) {
        printf("readyok\n");
        fflush(stdout);
    } else if (!strcmp(line, "stop")) {
        stopRequested = 1;
    } else if (!strcmp(line, "quit")) {
        inputIgnored       = 1;
        quitAfterBenchmark = 1;
    }
}

void quit() {
    releaseHash();
    endProgram(0);
}

static void printIdentification() {
    printf("id name %s\n", EngineName);
    printf("id author Dravelmonton\n");
    printf("option name Hash type spin min 4 max 1024 default 64\n");
    printf("option name Ponder type check default false\n");
    printf("option name MultiPV type spin min 1 max 64 default 1\n");
    printf("option name Clear Hash type button\n");
#if !defined(VESK_BASIC)
    printf("option name Aspiration Search type check default true\n");
    printf("option name 1/2 Ply Search type check default false\n");
    printf("option name Extended Info type check default true\n");
    printf("option name Space Evaluation type check default false\n");
    printf("option name Favor type combo default None var White var None var Black\n");
    printf("option name +- Evaluation type button\n");
    printf("option name = Evaluation type button\n");
    printf("option name -+ Evaluation type button\n");
#endif
    printf("uciok\n");
}

const char* nextWord(const char* word) {
    while (*word && *word != ' ') word++;
    while (*word == ' ') word++;
    return word;
}

int readNumber(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) value = INT_MAX + 1LL;   // saturate; no wider value is ever needed
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}

// "position [startpos | fen FEN] [moves M1 M2 ...]". A FEN that set-up refuses leaves the
// previous position in place and the command is dropped. Moves are played only while each
// one is legal in the position reached; the first word that is not ends the list.
static void setPosition() {
    const char* fen   = strstr(inputLine, "fen ");
    const char* moves = strstr(inputLine, "moves ");
    // A line that ends in "fen" names an empty FEN (the blank after it was trimmed away).
    size_t lineLength = strlen(inputLine);
    if (!fen && lineLength >= 4 && !strcmp(inputLine + lineLength - 4, " fen")) fen = inputLine + lineLength - 4;
    if (!setupFromFen(fen ? fen + 4 : StartFen)) return;
    if (!moves) return;
    for (const char* word = moves + 6;;) {
        while (*word == ' ') word++;
        if (!*word) break;
        int length = 0;
        while (word[length] && word[length] != ' ') length++;
        if (length < 4 || length > 5) break;
        char text[6];
        memcpy(text, word, length);
        text[length] = 0;
        Move move = parseMove(text);
        if (length == 5 && !isPromotion(move)) break;   // a fifth letter must name the new piece
        if (!moveIsLegal(move)) break;
        playRootMove(move);
        word += length;
    }
}

// The new position becomes record 0; gamePly keeps counting so that KeyHistory holds the
// whole line for repetition detection. Before KeyHistory could run out of room for a
// search path, only the keys that the fifty-move count still covers are kept.
static void playRootMove(Move move) {
    makeMove(move);
    memcpy(&StateStack[0], current, sizeof(PositionState));
    current = StateStack;
    if (current->turn == White && rootMoveNumber < MaxMoveNumber) rootMoveNumber++;
    if (current->fifty > RootFiftyCap) current->fifty = RootFiftyCap;
    if (gamePly >= KeyHistorySize - MaxPly) {
        int keep = current->fifty;
        assert(keep <= gamePly);
        memmove(KeyHistory, KeyHistory + gamePly - keep, (keep + 1) * sizeof KeyHistory[0]);
        gamePly = keep;
    }
}

// Legal means: one of the moves the generators offer here (a queen promotion standing for
// all four promotion pieces), and the mover's king is not attacked after it.
bool moveIsLegal(Move move) {
    if (!move) return false;
    refreshAttackMaps();
    ScoredMove list[512];   // room for every pseudo-legal move of sixteen pieces
    generateAllMoves(list);
    Move wanted = isPromotion(move) ? Move((move & ~MoveFlags) | MovePromoQueen) : move;
    bool offered = false;
    for (const ScoredMove* entry = list; *entry && !offered; entry++)
        offered = Move(*entry) == wanted;
    return offered && moveKeepsKingSafe(move);
}

bool moveKeepsKingSafe(Move move) {
    int us = current->turn;
    uint64_t counted = nodes;
    makeMove(move);
    bool legal = !squareAttacked(kingSquare(us), us ^ 1);
    unmakeMove(move);
    nodes = counted;
    return legal;
}

// Option scan. Every word after "setoption" is tested against the keys in order by its
// leading characters, so an option acts wherever its key word stands. An option's key is
// the first word of its name, and its value is read at the distance it has in
// "setoption name <Name> value <value>" from the key word; a button has no value.
struct OptionKey {
    const char* name;     // as "uci" lists it
    bool        button;
    void      (*action)(const char* value);
};

static size_t keyLength(const OptionKey& option) { return strcspn(option.name, " "); }
static long   valueDistance(const OptionKey& option) {
    return option.button ? 0 : long(strlen(option.name) + strlen(" value "));
}

// Values compare without regard to case, as option names do.
static bool checkValue(const char* value) { return (*value | 0x20) == 't'; }

static void hashOption(const char* value) {
    int megabytes = readNumber(value);
#if defined(VESK_FUZZ)
    // Clearing a gigabyte table at every new game would slow the fuzzer to a crawl; sizes
    // up to this one still exercise every resize path.
    if (megabytes > 16) megabytes = 16;
#endif
    if (!searching) resizeHash(megabytes);   // a failed allocation keeps the old table
}
static void multiPvOption(const char* value) {
    multiPv = readNumber(value);
    stopRequested = 1;
}
static void ponderOptionSet(const char* value) { ponderOption = checkValue(value); }
static void clearHashButton(const char*) {
    clearHash();
    clearPvHash();
}

#if !defined(VESK_BASIC)
// The evaluation buttons plant permanent bounds just beyond the mate threshold.
constexpr int FixedWin = MateBound + 1;

static void aspirationOption(const char* value) { aspiration = checkValue(value); }
static void extendedInfoOption(const char* value) { extendedInfo = checkValue(value); }
static void halfPlyOption(const char* value) { halfPly = checkValue(value); }
static void spaceOption(const char* value) { spaceEvaluation = checkValue(value); }
static void favorOption(const char* value) {
    char c = char(*value | 0x20);
    favor = c == 'w' ? 1 : c == 'b' ? -1 : 0;
}
// The buttons judge the position the GUI set up. During a search the board stands at some
// node of the tree, but record 0 still holds the root, so the bounds go there.
static void plantOnRoot(void (*plant)(int turn)) {
    PositionState* node = current;
    if (searching) current = StateStack;
    plant(current->turn);
    current = node;
}
static void whiteWinsButton(const char*) {
    plantOnRoot([](int turn) { if (turn == White) fixLower(FixedWin); else fixUpper(-FixedWin); });
}
static void drawButton(const char*) {
    plantOnRoot([](int) {
        fixLower(0);
        fixUpper(0);
        storePv(0, 0, FixedDepth);
    });
}
static void blackWinsButton(const char*) {
    plantOnRoot([](int turn) { if (turn == White) fixUpper(-FixedWin); else fixLower(FixedWin); });
}
#endif

static const OptionKey OptionKeys[] = {
    // clang-format off
    {"Hash",              false, hashOption},
    {"MultiPV",           false, multiPvOption},
    {"Ponder",            false, ponderOptionSet},
    {"Clear Hash",        true,  clearHashButton},
#if !defined(VESK_BASIC)
    {"Aspiration Search", false, aspirationOption},
    {"Extended Info",     false, extendedInfoOption},
    {"1/2 Ply Search",    false, halfPlyOption},
    {"+- Evaluation",     true,  whiteWinsButton},
    {"= Evaluation",      true,  drawButton},
    {"-+ Evaluation",     true,  blackWinsButton},
    {"Favor",             false, favorOption},
    {"Space Evaluation",  false, spaceOption},
    // clang-format on
#endif
};

static const OptionKey* findOption(const char* word) {
    for (const OptionKey& option : OptionKeys)
        if (!strncasecmp(word, option.name, keyLength(option))) return &option;
    return nullptr;
}

static void scanOptions() {
    const char* end = inputLine + strlen(inputLine);
    for (const char* word = nextWord(inputLine); *word; word = nextWord(word)) {
        const OptionKey* option = findOption(word);
        if (!option) continue;
        // A value position past the end of the line reads as empty.
        const long distance = valueDistance(*option);
        option->action(distance <= end - word ? word + distance : end);
        // "Clear Hash" names a button: its second word must not resize the table.
        if (option->action == clearHashButton && !strncasecmp(nextWord(word), "Hash", 4)) word = nextWord(word);
    }
}

// "ponderhit": the clock limits the search from now on, and the soft budget is tested once
// with the time of the last completed iteration (pondering time counts against it). A
// movetime starts now; without clock words it is then the only time limit. An "infinite"
// search keeps going without a clock until "stop".
static void ponderHit() {
    ponderPending = 0;
    if (moveTime) startMoveClock();
    if ((moveTime && !clockGiven) || infiniteSearch) return;
    untimed = 0;
    if (softBudgetUsed(iterationTime)) stopRequested = 1;
}

// The result a finished search held back, when "stop" or "ponderhit" asks for it. A
// position command may have replaced the root since; a remembered move that is not legal
// there is not replayed, and the null move answers instead.
static void printHeldResult() {
    resultHeld = 0;
    Move remembered = rootBestMove;
    if (remembered && !moveIsLegal(remembered)) rootBestMove = 0;
    printBestMove();
    rootBestMove = remembered;
}
