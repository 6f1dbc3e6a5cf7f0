// placeholder until the quiescence searches land
#include "search/quiesce.h"

int quiesce(int, int, int) { return 0; }
int quiesceInCheck(int, int, int) { return 0; }
int quiescePv(int, int, int) { return 0; }
