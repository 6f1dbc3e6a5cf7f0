// base/rawinput.h: what the shared line reader and each system's half of base/ ask of each
// other; nothing outside base/ includes it
#pragma once

int  readStandardInput(char* buffer, int size);   // bytes read from standard input, blocking;
                                                  // 0 at its end or on an error
bool inputBuffered();                             // bytes read but not yet served as a line
void forgetBufferedInput();                       // drop them (a new input session)
