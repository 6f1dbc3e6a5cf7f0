// search/picker.h: the staged move picker, killers and history credit
#pragma once
#include "board/types.h"

enum : int {
    GenCaptures, GoodCaptures, FirstKiller, SecondKiller, GenQuiets, Quiets,
    PrepareBadCaptures, BadCaptures, GenEvasions, Evasions,
    GenTargetCaptures, TargetCaptures, GenChecks, Checks,
};

Move       pickMove();
ScoredMove pickBest(ScoredMove* position);
void       creditCutoff(Move move, bool quietStageActive);
void       recordKiller(Move move);
void       resetHistory();   // every history cell back to one try without a cut-off
