// uci/loop.h: start-up and the UCI command loop
#pragma once

constexpr int InputLineSize = 65536;
extern char inputLine[InputLineSize];   // the line being executed, zero-terminated, without its line feed


void initEngine();    // the start-up steps without any input or output (tests and tools use it)
void startEngine();   // initEngine, unbuffered output, input preparation, the banner
void processLine();   // read one line (blocking) and execute it; ends the process at end of input
