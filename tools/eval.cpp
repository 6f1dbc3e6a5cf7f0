// tools/eval.cpp: the static evaluation of a FEN
#include "tools/commands.h"

int evalCommand(int, char**) { return 2; }
