// placeholder until the PV search lands
#include "search/pvsearch.h"

int searchPv(int, int, int) { return 0; }
int pvExtension(Move) { return 0; }
