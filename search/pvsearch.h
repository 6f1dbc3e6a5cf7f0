// search/pvsearch.h: the full-window principal-variation search
#pragma once
#include "board/types.h"

int searchPv(int alpha, int beta, int depth);   // the score inside (alpha, beta), else the bound it
                                                // passed (or a prologue, table or illegal value)
int pvExtension(Move move);                     // 0, 1 or 2 half plies, before the move is made
