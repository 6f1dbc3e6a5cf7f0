// uci/inspect.h: the commands that show the position to a person or a tool: the board
// diagram, the evaluation with its terms, and perft leaf counts
#pragma once
#include <cstdint>
#include "board/position.h"   // MaxPly

constexpr int MaxPerftDepth = MaxPly - 1;   // a move at the last ply would need a record past the stack

void     printDiagram();                   // "d": the root as a diagram, its FEN and key
void     printEvaluation(bool verbose);    // the root's static score, after its terms when verbose
uint64_t perft(int depth);                 // leaves depth plies below the current node (attack maps current)
uint64_t printDivide(int depth);           // "move: count" per legal root move; returns the total
void     runPerft(int depth);              // "go perft N": the divide, an empty line, "Nodes searched: N"
