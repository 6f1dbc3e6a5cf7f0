// eval/evaluate.h: the static evaluation, in a population-count and a portable build
#pragma once

extern bool usePopcount;
extern int  favor;             // "Favor" option
extern bool spaceEvaluation;   // "Space Evaluation" option

void evaluatePopcount();
void evaluatePortable();
inline void evaluate() { if (usePopcount) evaluatePopcount(); else evaluatePortable(); }
