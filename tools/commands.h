// tools/commands.h: the subcommands of vesk-tool; each returns the process status
#pragma once

int perftCommand(int argc, char** argv);    // vesk-tool perft DEPTH FEN
int divideCommand(int argc, char** argv);   // vesk-tool divide DEPTH FEN
int evalCommand(int argc, char** argv);     // vesk-tool eval [switches] FEN
int pvcheckCommand(int argc, char** argv);  // vesk-tool pvcheck < LOG
