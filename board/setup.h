// board/setup.h: hash keys, FEN set-up, the new-game reset and move text
#pragma once
#include "board/types.h"

extern uint64_t RandomState;
extern uint64_t SideKey, EpKeys[8], CastleKeys[16], PieceKeys[16][64];
extern uint8_t  FenPieceCode[256];

extern const char StartFen[];

uint32_t random32();
uint64_t random64();

void initKeys();
bool setupFromFen(const char* text);   // false (position unchanged) when the FEN is not playable
void computeState();
void newGame();
Move parseMove(const char* text);      // 0 when the text does not name two squares
void moveToText(Move move, char* buffer);   // buffer of at least 6 bytes
