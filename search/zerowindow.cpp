// placeholder until the zero-window searches land
#include "search/zerowindow.h"

int  searchZw(int, int, int) { return 0; }
int  searchEvasions(int, int, int) { return 0; }
int  singularTest(int beta, int, Move) { return beta - 1; }
bool threatAnswer(Move, Bitboard) { return false; }
