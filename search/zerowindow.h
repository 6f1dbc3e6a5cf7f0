// search/zerowindow.h: the zero-window (scout) searches
#pragma once
#include "board/types.h"

int  searchZw(int beta, int depth, int flags);
int  searchEvasions(int beta, int depth, int flags);
int  singularTest(int beta, int depth, Move excluded);
bool threatAnswer(Move move, Bitboard threat);
