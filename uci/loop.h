// uci/loop.h: the command loop: the line being executed, reading and executing lines
#pragma once

constexpr int InputLineSize = 65536;
extern char inputLine[InputLineSize];   // the line being executed, zero-terminated, without its line feed
extern int  quitAfterBenchmark;         // "quit" or the end of input came during the benchmark or perft

void processLine();                   // read one line (blocking) and execute it; ends the process at end of input
void executeLine(const char* line);   // execute one command line as if it had been read
void resetCommandLoop();              // the line buffer and the end-of-input state as at start-up
