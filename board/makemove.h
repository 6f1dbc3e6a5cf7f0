// board/makemove.h: make, unmake and null move on the searcher's position
#pragma once
#include <cstdint>
#include "board/types.h"

void     makeMove(Move move);
void     unmakeMove(Move move);
void     makeNullMove();
void     unmakeNullMove();
uint64_t childKey(Move move);        // the key makeMove(move) gives; exact for moves without a flag
                                     // that grant no en passant
void     prefetchChild(Move move);   // start loading the cluster of childKey(move); speed only
