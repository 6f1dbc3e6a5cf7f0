// search/zerowindow.h: the zero-window (scout) searches
#pragma once
#include "board/types.h"

int  searchZw(int beta, int depth, int flags);         // beta or beta - 1 (or a prologue, illegal
                                                       // or razoring value); depth >= Horizon
int  searchEvasions(int beta, int depth, int flags);   // the same for a side to move in check
int  singularTest(int beta, int depth, Move excluded); // beta if a move but excluded reaches beta
bool threatAnswer(Move move, Bitboard threat);         // the quiet move meets the threat on a
                                                       // one-square set (false when empty)
int  lateMoveReduction(int depth, int count);          // half plies taken off the count-th move
                                                       // of a node of that depth; count >= 1
