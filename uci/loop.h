// uci/loop.h: the command loop: reading and executing lines
#pragma once

constexpr int InputLineSize = 65536;   // the longest line the loop reads, its zero included

void processLine();                   // read one line (blocking) and execute it; ends the process at end of input
void executeLine(const char* line);   // execute one command line as if it had been read
void resetCommandLoop();              // the line buffer and the end-of-input state as at start-up
