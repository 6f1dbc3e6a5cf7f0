// placeholder until the evaluation lands
#include "eval/evaluate.h"

bool usePopcount;
int  favor;
bool spaceEvaluation;
void evaluatePopcount() {}
void evaluatePortable() {}
