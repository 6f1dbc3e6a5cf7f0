// search/values.h: the search's units: scores, depths and plies
#pragma once
#include "board/position.h"   // MaxPly

// Scores are centipawns from the side to move's point of view; draws score 0.
constexpr int MateScore    = 32760;   // a side mated at ply p scores p - MateScore
constexpr int IllegalScore = 32761;   // returned by a node whose side to move can take the king
constexpr int MateBound    = 30000;   // scores beyond +-MateBound are mate scores
// The longest mate a score can carry, in plies: the search's own plies and, below them, the
// plies of a mate the hash table brings in from an earlier search.
constexpr int LongestMate  = 2 * MaxPly;
constexpr int NotMateLimit = 29999;   // a beta within +-NotMateLimit is an ordinary window

// Depth is counted in half plies; the quiescence horizon is Horizon, d plies is
// PlyUnit * d + Horizon, and the printed depth of an iteration is (depth - Horizon) / PlyUnit.
constexpr int Horizon     = 16;
constexpr int PlyUnit     = 2;    // the depth unit: a ply is two half plies
constexpr int OnePlyDepth = Horizon + PlyUnit;   // the first iteration, and the one search of a forced move
constexpr int FixedDepth  = 127;  // hash depth of a permanent bound; no search reaches it

constexpr int LastPly = MaxPly - 1;   // nodes at this ply evaluate instead of moving

// The iteration number a depth prints as.
constexpr int iterationOf(int depth) { return (depth - Horizon) / PlyUnit; }

// The moves to a mate the side to move gives: mating at ply p scores MateScore - p, which is
// mate in (p + 1) / 2.
constexpr int movesToMate(int score) { return (IllegalScore - score) / 2; }
