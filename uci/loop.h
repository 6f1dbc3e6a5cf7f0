// uci/loop.h: start-up and the UCI command loop
#pragma once

void startEngine();   // every table, the start position, unbuffered output, the banner
void processLine();   // read one line (blocking) and execute it; ends the process at end of input
