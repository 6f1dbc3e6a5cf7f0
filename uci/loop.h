// uci/loop.h: start-up, the UCI command loop and the options
#pragma once
#include "board/types.h"

constexpr int InputLineSize = 65536;
extern char inputLine[InputLineSize];   // the line being executed, zero-terminated, without its line feed

void        initEngine();                    // the start-up steps without input or output (tests and tools use it)
void        startEngine();                   // initEngine, unbuffered output, input preparation, the banner
void        resetEngineForTest();            // back to the state start-up leaves, with the smallest table;
                                             // for harnesses that run many engine sessions in one process
extern int  quitAfterBenchmark;              // "quit" or the end of input came during the benchmark or perft
void        quit();                          // release the table and end the program (status 0)
void        normalizeLine(char* line);       // tabs to spaces, runs to one space, no blank at either end
void        newGame();                       // clear the hash and history, start position, idle search state
void        processLine();                   // read one line (blocking) and execute it; ends the process at end of input
void        executeLine(const char* line);   // execute one command line as if it had been read
int         runArguments(int argc, char** argv);   // the command line of a program started with arguments
bool        moveIsLegal(Move move);          // move is legal in the current position (attack maps need not be current)
bool        moveKeepsKingSafe(Move move);    // a move the generators offer here leaves the mover's king unattacked
const char* nextWord(const char* word);      // start of the word after this one; words are split at runs of spaces
int         readNumber(const char* text);    // decimal integer after blanks, saturated to int; 0 without digits
