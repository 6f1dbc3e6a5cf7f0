// eval/evaluate.h: the static evaluation, in a population-count and a portable build
#pragma once
#include "board/score.h"

extern bool usePopcount;       // the processor has the population-count instruction
// The options the evaluation reads; the option table (uci/options) is their only writer.
struct EvalOptions {
    int  favor;             // "Favor" option: +1 White, 0 None, -1 Black
    bool spaceEvaluation;   // "Space Evaluation" option
};
extern EvalOptions evalOptions;

// Both builds fill the current record's score (side to move's view), the four attack maps,
// passers, positionalScore, evalScale and evalKey, and return at once when evalKey == key.
// They give identical results; the popcount build needs the instruction.
void evaluatePopcount();
void evaluatePortable();
inline void evaluate() { if (usePopcount) evaluatePopcount(); else evaluatePortable(); }

// The terms of one evaluation, White-positive, for the developer tool and the tests.
struct EvalTrace {
    PackedScore psq;              // incrementally kept piece-square sum
    PackedScore pawns;            // pawn-structure entry
    PackedScore pieces[2];        // mobility, outposts, bishop reach, rook files, by colour
    PackedScore kingAttack[2];    // king-zone attacks and shelter danger, by colour
    PackedScore passers;          // passed-pawn dynamics
    PackedScore space;            // space and the Favor bias
    int         attackers[2];     // king-zone attacker counts
    bool        overflow;         // material beyond the material table
    int         material;         // material score
    int         phase;            // 0 (kings and pawns) .. 24; beyond 24 in the overflow case
    int         blended;          // positional sum blended by the phase
    int         scale;            // F: 240 leaves the total unchanged, 0 makes it a draw
    int         result;           // final score before the side to move is applied
};

void evaluateTraced(EvalTrace* trace);   // full recompute (ignores evalKey), portable count, fills *trace
