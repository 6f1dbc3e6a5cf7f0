// uci/startup.h: program start: the start-up order, the command line and the test reset
#pragma once

void initEngine();                          // the start-up steps without input or output (tests and tools use it)
void startEngine();                         // initEngine, unbuffered output, input preparation, the banner
int  runArguments(int argc, char** argv);   // the command line of a program started with arguments (uci/args)
void resetEngineForTest();                  // back to the state start-up leaves, with the smallest table;
                                            // for harnesses that run many engine sessions in one process
