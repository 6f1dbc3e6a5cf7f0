// search/strength.h: the playing levels of the plus build (UCI_LimitStrength, UCI_Elo)
//
// A level plays like a person of that rating: a search cut short by a node budget (so it
// sees less, the lower the level), over several principal variations, and a choice among
// them with a random push that grows as the level falls. Where the lines lie close
// together (a quiet position) the push often decides; where one move stands far above the
// rest (a capture, a mate, the one defence) it does not, so the level errs in quiet
// positions far more than in sharp ones and never plays a move outside its candidates.
// Without the limit nothing here touches a search.
#pragma once
#include <cstdint>
#include "board/types.h"

struct SearchRequest;

constexpr int MinLevelElo     = 1000;   // the UCI_Elo option's range and default
constexpr int MaxLevelElo     = 2150;
constexpr int DefaultLevelElo = 1500;

// What one level does, from the option's Elo.
struct LevelPlan {
    int      depth;   // the last iteration it may search, 0 for no such limit
    uint64_t nodes;   // the search ends at this many nodes
    int      lines;   // principal variations it keeps
    int      push;    // largest random push on a line's score, in centipawns
    int      timeShare;   // sixteenths of the clock's budget it may take
};

void      setLimitStrength(int on);    // the option rows' setters; a change acts from the next "go"
void      setLevelElo(int elo);
LevelPlan planOfLevel(int elo);        // the plan of a level (elo clamped into the range)
// A "go" under the limit: the node budget (from the first completed iteration on), the depth
// cap, the line count and a share of the clock; the previous search's depth is forgotten, so
// that no move is answered at once from it.
void      applyLevel(SearchRequest* request);
void      keepLevelLines();            // an iteration is complete: its lines are the ones to pick from,
                                       // and the node budget applies from now on
void      chooseLevelMove();           // the search is over: the level's pick among its lines
                                       // becomes rootResult's best move
// Of count lines sorted best first (score in each entry's high half): the best one plus a push
// below push, drawn for each line, picks one; a mate is always kept. 0 when count is 0.
Move      pickAmongLines(const ScoredMove* lines, int count, int push);
void      seedLevels(uint64_t seed);   // for tests: the next picks follow from this seed
