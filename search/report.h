// search/report.h: info lines, the principal variation and the bestmove line
#pragma once
#include "board/types.h"
#include "search/searcher.h"   // PvLine and MaxPvLength

void printInfo(int depth, int alpha, int beta, int score);   // depth as printed (iteration number)
// The same for a root move the list may not lead with, and the line its searcher found the score
// with (null: the tables' line).
void printLineOf(Move first, int depth, int score, const Move* searched);
void printMultiPv(int depth, int searched);                  // one line per principal variation of rootResult.multiPvList
void printIterationStart(int depth);                         // "info depth": an iteration (as printed) begins
void printCurrentMove(Move move, int number);                // "info currmove": the root move being searched
void printNoMove();                                          // "bestmove 0000": no move to play
void printBestMove(Move best, int score);     // "info nodes" and, with a playable best move, "bestmove"
bool collectRootPv();                         // PvLine from the root's first move; false with no root move
bool collectRootPv(Move first);               // PvLine from that root move
void collectPv();                             // appends the hash line from the current position to PvLine
void startPvLine(int count, int capacity);    // PvLine already holds count moves; collectPv adds at most capacity - count
int  pvLineLength();                          // moves in PvLine after the last collectPv
int  scoreText(int score, const char** prefix);   // "cp " or "mate " and the number printed after it
bool lastMoveWasLegal();                      // after makeMove: the mover's king is not attacked (evaluates)
