// search/strength.cpp: the playing levels: a plan per Elo, the request it shapes, the pick
#include "search/strength.h"
#include <cmath>
#include "base/platform.h"
#include "search/control.h"
#include "search/root.h"
#include "search/searcher.h"
#include "search/values.h"

// The levels were measured at anchors (scripts/level-match); between two anchors the node
// budget grows geometrically and the other figures linearly. The node budget carries most of
// the strength: it decides how far the level sees. The push makes the level human: a line
// within push of the best one may be played instead, so the level varies from game to game
// and errs where the choice is close, and never by more than push.
struct LevelAnchor {
    int      elo;
    int      depth;
    uint64_t nodes;
    int      lines;
    int      push;
    int      timeShare;
};

constexpr LevelAnchor Anchors[] = {
    // elo  depth  nodes       lines push  time share
    {1000,  1,     2200,       8,    450,  4},
    {1400,  0,     2200,       4,    110,  6},
    {1800,  0,     25000,      3,    50,   8},
    {2150,  0,     1000000000, 1,    0,    16},   // the whole search, as without the limit
};
constexpr int AnchorCount = int(sizeof Anchors / sizeof Anchors[0]);
static_assert(Anchors[0].elo == MinLevelElo && Anchors[AnchorCount - 1].elo == MaxLevelElo,
              "the anchors span the option's range");

static bool     limitStrength;
static int      levelElo = DefaultLevelElo;
static uint64_t randomState;

// The lines of the last completed iteration: the root search takes a line's score off while
// it searches the line again, so what an abandoned iteration leaves behind is no list to pick from.
static ScoredMove keptLines[MaxMultiPv];
static int        keptCount;
// The running search's level, fixed when its "go" came: the options may change meanwhile and
// act from the next one.
static bool      levelSearch;
static LevelPlan levelPlan;

static uint64_t nextRandom();

void setLimitStrength(int on) { limitStrength = on != 0; }
void setLevelElo(int elo) { levelElo = elo < MinLevelElo ? MinLevelElo : elo > MaxLevelElo ? MaxLevelElo : elo; }

LevelPlan planOfLevel(int elo) {
    if (elo < MinLevelElo) elo = MinLevelElo;
    if (elo > MaxLevelElo) elo = MaxLevelElo;
    int i = 0;
    while (i < AnchorCount - 2 && elo > Anchors[i + 1].elo) i++;
    const LevelAnchor &low = Anchors[i], &high = Anchors[i + 1];
    double    f = double(elo - low.elo) / (high.elo - low.elo);
    LevelPlan plan;
    // Geometric between the anchors' budgets: each Elo step is the same factor of nodes.
    plan.depth     = f < 0.5 ? low.depth : high.depth;
    plan.nodes     = uint64_t(double(low.nodes) * std::pow(double(high.nodes) / double(low.nodes), f) + 0.5);
    plan.lines     = low.lines + int((high.lines - low.lines) * f + (high.lines > low.lines ? 0.5 : -0.5));
    plan.push      = low.push + int((high.push - low.push) * f);
    plan.timeShare = low.timeShare + int((high.timeShare - low.timeShare) * f);
    return plan;
}

void applyLevel(SearchRequest* request) {
    levelSearch = limitStrength;
    if (!levelSearch) return;
    LevelPlan plan = levelPlan = planOfLevel(levelElo);
    GoLimits& l    = request->limits;
    int depthLimit = PlyUnit * plan.depth + Horizon + 1;
    if (plan.depth && l.maxDepth > depthLimit) l.maxDepth = depthLimit;
    if (request->lines < plan.lines) request->lines = plan.lines;
    l.softLimit = int32_t(int64_t(l.softLimit) * plan.timeShare / 16);
    l.hardLimit = int32_t(int64_t(l.hardLimit) * plan.timeShare / 16);
    rootResult.completedDepth = DepthUnset;
}

// The push of each line is drawn afresh; the best line's own push keeps it the likeliest
// pick. A mate found is always played: no level misses a mate it has seen.
Move pickAmongLines(const ScoredMove* lines, int count, int push) {
    if (count < 1) return 0;
    auto score = [](ScoredMove entry) { return int(int16_t(uint32_t(entry) >> 16)); };
    int  best  = score(lines[0]);
    if (best > MateBound || push < 1) return Move(lines[0]);
    Move pick   = 0;
    int  chosen = -IllegalScore * 2;
    for (int i = 0; i < count && lines[i]; i++) {
        int value = score(lines[i]);
        if (value < best - push) continue;
        value += int(nextRandom() % uint64_t(push));
        if (value > chosen) {
            chosen = value;
            pick   = Move(lines[i]);
        }
    }
    return pick;
}

// The node budget counts from the end of the first iteration on: a position whose captures
// explode must still give the level lines to pick from. A node limit of the "go" stays.
void keepLevelLines() {
    if (!levelSearch) return;
    if (!limits.nodeLimit || limits.nodeLimit > levelPlan.nodes) {
        limits.nodeLimit  = levelPlan.nodes;
        searcher->pollDue = cells->nodes;   // the poll plans its next look with the budget
    }
    if (rootResult.lines < 2) return;
    keptCount = 0;
    while (keptCount < rootResult.lines && keptCount < MaxMultiPv && rootResult.multiPvList[keptCount]) {
        keptLines[keptCount] = rootResult.multiPvList[keptCount];
        keptCount++;
    }
}

void chooseLevelMove() {
    if (!levelSearch || rootResult.lines < 2 || rootResult.answerDepth < 1) return;
    // Each pick stirs in the clock, so that two games of one level differ even when their
    // engines were set up alike and started at once.
    randomState ^= microTicks();
    // A MultiPV option above the plan's lines widens what is shown, not what is played.
    int  count = keptCount < levelPlan.lines ? keptCount : levelPlan.lines;
    Move pick  = pickAmongLines(keptLines, count, levelPlan.push);
    for (int i = 0; i < keptCount; i++) {
        if (Move(keptLines[i]) != pick) continue;
        rootResult.bestMove  = pick;
        rootResult.bestScore = int16_t(uint32_t(keptLines[i]) >> 16);
    }
    // The next search must not answer at once from this one's depth: it played another move.
    rootResult.completedDepth = DepthUnset;
}

void seedLevels(uint64_t seed) { randomState = seed; }

// splitmix64: every state, the zero state included, gives a well-mixed number.
static uint64_t nextRandom() {
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z          = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z          = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
