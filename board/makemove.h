// board/makemove.h: make, unmake and null move on the global position
#pragma once
#include "board/types.h"

void makeMove(Move move);
void unmakeMove(Move move);
void makeNullMove();
void unmakeNullMove();
