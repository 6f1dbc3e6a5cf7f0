// board/history.cpp: storage of the history cells (credited by search/picker)
#include "board/history.h"

uint16_t History[16][64];
