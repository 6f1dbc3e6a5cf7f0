// tools/perft.cpp: leaf counts of the legal move tree
#include "tools/commands.h"

int perftCommand(int, char**)  { return 2; }
int divideCommand(int, char**) { return 2; }
