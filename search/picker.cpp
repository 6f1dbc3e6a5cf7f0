// placeholder until the picker lands
#include "search/picker.h"

Move       pickMove() { return 0; }
ScoredMove pickBest(ScoredMove* position) { return *position; }
void       creditCutoff(Move, bool) {}
void       recordKiller(Move) {}
