// uci/options.cpp: the option table and what reads it
#include "uci/options.h"
#include <cstdio>
#include <cstring>
#include <strings.h>
#include "base/build.h"
#include "base/platform.h"
#include "board/castling.h"
#include "search/searcher.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/hash.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/values.h"
#include "uci/session.h"
#include "uci/words.h"

namespace {

enum class OptionType { Spin,
                        Check,
                        Combo,
                        Button };

// What a row's option may do besides storing its value.
enum : unsigned {
    ActsDuringSearch = 1,   // the scan applies it also while a search runs (else it is ignored then)
    EndsSearch       = 2,   // a change ends the running search (an idle engine is unaffected)
};

// Which builds offer a row (base/build.h). A build that does not offer an option holds it at
// its default: "uci" leaves it out and the scan ignores it.
constexpr unsigned AllBuilds = BasicBit | FullBit | PlusBit, NotBasic = FullBit | PlusBit, PlusOnly = PlusBit;

struct OptionRow {
    const char*        name;   // as "uci" lists it; its first word is the key the scan looks for
    OptionType         type;
    int                defaultValue;   // spin: the number; check: 0 or 1; combo: index into vars;
                                       // for a row the build does not offer, its fixed value
    int                min, max;       // spin only
    const char* const* vars;           // combo only: its values, each known by its first letter
    void (*set)(int value);            // spin: the number; check: 0 or 1; combo: the index
    unsigned flags;
    unsigned builds;                   // the builds that offer it (BuildBit mask)
};

void setHash(int megabytes) {
#if defined(VESK_FUZZ)
    // Clearing a gigabyte table at every new game would slow the fuzzer to a crawl; sizes
    // up to this one still exercise every resize path.
    if (megabytes > 16) megabytes = 16;
#endif
    // The old table is gone by now: a size that cannot be had gives the largest that can,
    // and the GUI is told, since it believes the size it sent.
    if (!resizeHash(megabytes)) printf("info string Hash %d: only %u MB could be had\n", megabytes, unsigned(hashEntries >> 16));
}
void setMultiPv(int lines) { options.multiPv = lines; }
void setPonder(int on) { options.ponder = on; }
void clearHashButton(int) {
    clearHash();
    clearPvHash();
}

const char* const FavorValues[] = { "White", "None", "Black", nullptr };

void setAspiration(int on) { options.aspiration = on; }
void setHalfPly(int on) { options.halfPly = on; }
void setExtendedInfo(int on) { options.extendedInfo = on; }
void setSpace(int on) { evalOptions.spaceEvaluation = on; }
void setFavor(int index) { evalOptions.favor = index == 0 ? 1 : index == 2 ? -1
                                                                           : 0; }

// The evaluation buttons plant permanent bounds just beyond the mate threshold.
constexpr int FixedWin = MateBound + 1;

// The buttons judge the position the GUI set up. During a search the board stands at some
// node of the tree, but record 0 still holds the root, so the bounds go there.
void plantOnRoot(void (*plant)(int turn)) {
    PositionState* node = pos->current;
    if (session.phase == SearchPhase::Searching) pos->current = pos->states;
    plant(pos->current->turn);
    pos->current = node;
}
void whiteWinsButton(int) {
    plantOnRoot([](int turn) { if (turn == White) fixLower(FixedWin); else fixUpper(-FixedWin); });
}
void drawButton(int) {
    plantOnRoot([](int) {
        fixLower(0);
        fixUpper(0);
        storePv(0, 0, FixedDepth);
    });
}
void blackWinsButton(int) {
    plantOnRoot([](int turn) { if (turn == White) fixUpper(-FixedWin); else fixLower(FixedWin); });
}

// Set during a search, the count acts from the next one. The single-threaded builds hold it at 1.
void setThreadsOption(int count) { setThreads(count, session.phase != SearchPhase::Searching); }

// Takes effect at the next "position": the castling field and the move text change with it.
void setChess960(int on) { chess960Setting = on != 0; }

const int ThreadMax = threadLimit(MaxThreads);   // fewer in a WebAssembly host: its processors

constexpr OptionType Spin = OptionType::Spin, Check = OptionType::Check, Combo = OptionType::Combo,
                     Button = OptionType::Button;
constexpr unsigned Always   = ActsDuringSearch;

// In the order "uci" lists them. No key is the start of another, so the order does not
// decide which option a name's first word names. The basic build offers the first four.
const OptionRow Options[] = {
    // clang-format off
    {"Hash",              Spin,   DefaultHashMb, MinHashMb, MaxHashMb,  nullptr,     setHash,          0,                    AllBuilds},
    {"Ponder",            Check,  0,             0,         0,          nullptr,     setPonder,        Always,               AllBuilds},
    {"MultiPV",           Spin,   1,             1,         MaxMultiPv, nullptr,     setMultiPv,       Always | EndsSearch,  AllBuilds},
    {"Clear Hash",        Button, 0,             0,         0,          nullptr,     clearHashButton,  Always,               AllBuilds},
    {"Aspiration Search", Check,  1,             0,         0,          nullptr,     setAspiration,    Always,               NotBasic},
    {"1/2 Ply Search",    Check,  0,             0,         0,          nullptr,     setHalfPly,       Always,               NotBasic},
    // The basic build never prints the fail-low lines of the aspiration windows.
    {"Extended Info",     Check,  !BasicBuild,   0,         0,          nullptr,     setExtendedInfo,  Always,               NotBasic},
    {"Space Evaluation",  Check,  0,             0,         0,          nullptr,     setSpace,         Always,               NotBasic},
    {"Favor",             Combo,  1,             0,         0,          FavorValues, setFavor,         Always,               NotBasic},
    {"+- Evaluation",     Button, 0,             0,         0,          nullptr,     whiteWinsButton,  Always,               NotBasic},
    {"= Evaluation",      Button, 0,             0,         0,          nullptr,     drawButton,       Always,               NotBasic},
    {"-+ Evaluation",     Button, 0,             0,         0,          nullptr,     blackWinsButton,  Always,               NotBasic},
    {"Threads",           Spin,   1,             1,         ThreadMax,  nullptr,     setThreadsOption, Always,               PlusOnly},
    {"UCI_Chess960",      Check,  0,             0,         0,          nullptr,     setChess960,      Always,               PlusOnly},
    {"UCI_LimitStrength", Check,  0,             0,         0,          nullptr,     setLimitStrength, Always,               PlusOnly},
    {"UCI_Elo",           Spin,   DefaultLevelElo, MinLevelElo, MaxLevelElo, nullptr, setLevelElo,     Always,               PlusOnly},
    // clang-format on
};

bool offeredIn(const OptionRow& row, unsigned build) { return (row.builds & build) != 0; }

size_t keyLength(const char* name) { return strcspn(name, " "); }

// A spin value is a decimal number, with an optional sign; anything else is no value.
bool isNumber(const char* value) {
    if (*value == '-' || *value == '+') value++;
    return *value >= '0' && *value <= '9';
}

// Values compare without regard to case, as option names do. A check is on when its value
// starts with a t; a combo value is known by its first letter, anything else is the default.
// A spin value is clamped into the range the "uci" answer states.
int readValue(const OptionRow& row, const char* value) {
    switch (row.type) {
    case OptionType::Spin: {
        int number = readNumber(value);
        return number < row.min ? row.min : number > row.max ? row.max : number;
    }
    case OptionType::Check: return (*value | 0x20) == 't';
    case OptionType::Combo:
        for (int i = 0; row.vars[i]; i++)
            if ((*value | 0x20) == (row.vars[i][0] | 0x20)) return i;
        return row.defaultValue;
    case OptionType::Button: break;
    }
    return 0;
}

const OptionRow* findOption(const char* word) {
    for (const OptionRow& row : Options)
        if (offeredIn(row, ThisBuild) && !strncasecmp(word, row.name, keyLength(row.name))) return &row;
    return nullptr;
}

}   // namespace

void printOptions() { printOptionsOf(ThisBuild); }

void printOptionsOf(unsigned build) {
    for (const OptionRow& row : Options) {
        if (!offeredIn(row, build)) continue;
        printf("option name %s type ", row.name);
        switch (row.type) {
        case OptionType::Spin:
            printf("spin min %d max %d default %d\n", row.min, row.max, row.defaultValue);
            break;
        case OptionType::Check: printf("check default %s\n", row.defaultValue ? "true" : "false"); break;
        case OptionType::Combo:
            printf("combo default %s", row.vars[row.defaultValue]);
            for (int i = 0; row.vars[i]; i++) printf(" var %s", row.vars[i]);
            printf("\n");
            break;
        case OptionType::Button: printf("button\n"); break;
        }
    }
}

// "setoption name <Name> [value <Value>]". The name is the word or words right after "name",
// up to "value" or the end of the line, and its first word is looked up by the keys; so the
// words of another option's name or value (UCI_Opponent's "... computer Hash Basher") name
// nothing here. A spin option without a number for its value keeps the one it has.
void scanOptions(const char* line) {
    const char* name = nextWord(line);
    while (*name && !wordIs(name, "name")) name = nextWord(name);
    if (!*name) return;
    name = nextWord(name);
    const char* value = name;
    while (*value && !wordIs(value, "value")) value = nextWord(value);
    if (value == name) return;   // no name at all
    const bool hasValue = *value != 0;
    if (hasValue) value = nextWord(value);

    const OptionRow* row = findOption(name);
    if (!row) return;
    if (session.phase == SearchPhase::Searching && !(row->flags & ActsDuringSearch)) return;
    if (row->type == OptionType::Spin && !(hasValue && isNumber(value))) return;
    // Helpers read the options and the tables while they search; whatever an option changes
    // during a search, it changes with them paused, and they go on once it is applied.
    const bool paused = session.phase == SearchPhase::Searching && pauseHelpers();
    row->set(readValue(*row, value));
    if (row->flags & EndsSearch) signals.stopRequested = 1;
    else if (paused) resumeHelpers();
}

// Every row with a value, offered or held fixed, back at its default: the table size too.
void resetOptions() {
    for (const OptionRow& row : Options)
        if (row.type != OptionType::Button) row.set(row.defaultValue);
}
