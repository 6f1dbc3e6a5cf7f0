// board/setup.h: hash keys, FEN set-up and move text
#pragma once
#include "board/core.h"

extern uint64_t RandomState;
extern uint64_t SideKey, EpKeys[8], CastleKeys[16], PieceKeys[16][64];
extern uint8_t  FenPieceCode[256];

extern const char StartFen[];
extern int        rootMoveNumber;   // the full-move number of the root, for writing its FEN
constexpr int     MaxMoveNumber = 9999;

uint32_t random32();                          // next draw of the key generator (upper half of its state)
uint64_t random64();                          // four random32 draws, 16 bits each, first draw highest

void initFenCodes();                          // FenPieceCode: a bishop letter reads as the light-square code
void initKeys();                              // Zobrist keys from the generator; once, after initTables
bool setupFromFen(const char* text);          // false, previous position untouched, when the FEN is not playable
void computeState();                          // derived fields of record 0 from board.squares and its turn/castling/ep
void recomputeState(PositionState& out);      // key, pawnKey, materialIndex, psqScore, slider attacks of the
                                              // current board for out's turn/castleRights/epSquare; board untouched
void writeFen(char* buffer);                  // the root as FEN text; buffer of at least 100 bytes
Move parseMove(const char* text);             // 0 when the first four characters do not name two squares
void moveToText(Move move, char* buffer);     // coordinate text and a zero byte; buffer of at least 6 bytes
