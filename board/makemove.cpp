// placeholder until make-move lands
#include "board/makemove.h"

void makeMove(Move) {}
void unmakeMove(Move) {}
void makeNullMove() {}
void unmakeNullMove() {}
