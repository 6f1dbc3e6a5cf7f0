// board/movecheck.h: validity of outside moves, legality, gives-check, and the exchange test
#pragma once
#include "board/types.h"

extern const int SeeValue[16];   // exchange value by piece code: pawn 1, minor 3, rook 5, queen 10, king 1000

bool moveIsValid(Move move);     // pseudo-legal here? Any 16-bit code is safe to ask; needs current attack maps
bool givesCheck(Move move);      // does the (valid) move check the enemy king directly or by discovery?
bool seeNotLosing(Move move);    // does the exchange the move starts on its destination keep material level?
bool moveIsLegal(Move move);     // legal in the current position (attack maps need not be current)
bool moveKeepsKingSafe(Move move);   // a move the generators offer here leaves the mover's king unattacked
