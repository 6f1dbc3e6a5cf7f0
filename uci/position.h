// uci/position.h: the "position" command
#pragma once

void setPosition(const char* line);   // "position [startpos | fen FEN] [moves M1 M2 ...]"
