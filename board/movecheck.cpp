// placeholder until the move tests land
#include "board/movecheck.h"

bool moveIsValid(Move) { return false; }
bool givesCheck(Move) { return false; }
bool seeNotLosing(Move) { return true; }
