// placeholder until set-up lands
#include "board/setup.h"

uint64_t RandomState = 1;
uint64_t SideKey, EpKeys[8], CastleKeys[16], PieceKeys[16][64];
uint8_t  FenPieceCode[256];
const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

uint32_t random32() { return 0; }
uint64_t random64() { return 0; }
void initKeys() {}
bool setupFromFen(const char*) { return false; }
void computeState() {}
void newGame() {}
Move parseMove(const char*) { return 0; }
void moveToText(Move, char* buffer) { buffer[0] = 0; }
