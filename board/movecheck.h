// board/movecheck.h: validity of outside moves, gives-check, and the exchange test
#pragma once
#include "board/types.h"

bool moveIsValid(Move move);
bool givesCheck(Move move);
bool seeNotLosing(Move move);
