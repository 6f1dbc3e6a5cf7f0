// uci/position.cpp: the "position" command: the root from a FEN or the start position, then
// the moves of the game
#include "uci/position.h"
#include <cassert>
#include <cstring>
#include "board/makemove.h"
#include "board/movecheck.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "uci/words.h"

static void playRootMove(Move move);

// "position [startpos | fen FEN] [moves M1 M2 ...]". A FEN that set-up refuses leaves the
// previous position in place and the command is dropped. Moves are played only while each
// one is legal in the position reached; the first word that is not ends the list.
void setPosition(const char* line) {
    const char* fen   = strstr(line, "fen ");
    const char* moves = strstr(line, "moves ");
    // A line that ends in "fen" names an empty FEN (the blank after it was trimmed away).
    size_t lineLength = strlen(line);
    if (!fen && lineLength >= 4 && !strcmp(line + lineLength - 4, " fen")) fen = line + lineLength - 4;
    if (!setupFromFen(fen ? fen + 4 : StartFen)) return;
    if (!moves) return;
    for (const char* word = moves + 6;;) {
        while (*word == ' ') word++;
        if (!*word) break;
        char text[6];
        int  length = moveWordText(word, text);
        if (!length) break;
        Move move = parseMove(text);
        if (length == 5 && !isPromotion(move)) break;   // a fifth letter must name the new piece
        if (!moveIsLegal(move)) break;
        playRootMove(move);
        word += length;
    }
}

// The new position becomes record 0; gamePly keeps counting so that KeyHistory holds the
// whole line for repetition detection. Before KeyHistory could run out of room for a
// search path, only the keys that the fifty-move count still covers are kept.
static void playRootMove(Move move) {
    makeMove(move);
    memcpy(&pos->states[0], pos->current, sizeof(PositionState));
    pos->current = pos->states;
    if (pos->current->turn == White && rootMoveNumber < MaxMoveNumber) rootMoveNumber++;
    if (pos->current->fifty > RootFiftyCap) pos->current->fifty = RootFiftyCap;
    if (pos->gamePly >= KeyHistorySize - MaxPly) {
        int keep = pos->current->fifty;
        assert(keep <= pos->gamePly);
        memmove(pos->keyHistory, pos->keyHistory + pos->gamePly - keep, (keep + 1) * sizeof pos->keyHistory[0]);
        pos->gamePly = keep;
    }
}
