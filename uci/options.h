// uci/options.h: the UCI options. One table of rows prints the "uci" answer's option lines,
// drives the "setoption" scan and resets the options to their defaults.
#pragma once

void printOptions();                  // the option lines of the "uci" answer, in table order
void printOptionsOf(unsigned build);  // the lines another build (a BuildBit, base/build.h) prints there
void scanOptions(const char* line);   // "setoption name <Name> [value <Value>]"
void resetOptions();                  // every option that holds a value back at its default
