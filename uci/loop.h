// uci/loop.h: start-up and the UCI command loop
#pragma once

void initEngine();    // the start-up steps without any input or output (tests and tools use it)
void startEngine();   // initEngine, unbuffered output, input preparation, the banner
void processLine();   // read one line (blocking) and execute it; ends the process at end of input
