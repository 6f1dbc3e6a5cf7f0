// uci/session.h: program start: the start-up order, the command line, a new game, the test
// reset and the end of the program
#pragma once

void initEngine();                          // the start-up steps without input or output (tests and tools use it)
void startEngine();                         // initEngine, unbuffered output, input preparation, the banner
int  runArguments(int argc, char** argv);   // the command line of a program started with arguments (uci/args)
void newGame();                             // clear the hash and history, start position, idle search state
void resetEngineForTest();                  // back to the state start-up leaves, with the smallest table;
                                            // for harnesses that run many engine sessions in one process
void quit();                                // release the table and end the program (status 0)
