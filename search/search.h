// search/search.h: conventions shared by every search routine
#pragma once
#include <cstdint>

constexpr int MateScore    = 32760;   // a side mated at ply p scores p - MateScore
constexpr int IllegalScore = 32761;   // returned by a node whose side to move can take the king
constexpr int MateBound    = 30000;   // scores beyond +-MateBound are mate scores
constexpr int FixedDepth   = 127;     // hash depth of a permanent bound

// Depth is counted in half plies; the quiescence horizon is 16, d plies is 2 * d + 16.
constexpr int Horizon = 16;

// Node flags of the zero-window and quiescence routines; bits 0-15 carry a move hint.
constexpr int ProbeHash  = 1 << 16;
constexpr int CheckDraw  = 1 << 17;
constexpr int NeedEval   = 1 << 18;
constexpr int NoNull     = 1 << 19;
constexpr int ChildFlags = ProbeHash | CheckDraw | NeedEval;
