// tools/pvcheck.cpp: counts the principal variations of an engine log that go on past the end
// of the game they describe, as a match runner judges it: past a position whose half-move clock
// has reached 100, or past the third occurrence of a position.
//
// The log is what a UCI adapter records (polyglot's log, for one): each line that carries
// "position ..." sent to the engine sets the game up, and each "info ... pv ..." line from the
// engine is replayed from it; a "setoption name UCI_Chess960 value true" sent to it turns on
// Chess960 for the positions and moves that follow. Lines without those words are skipped.
#include "tools/commands.h"
#include <cstdio>
#include <cstring>
#include "board/castling.h"
#include "board/makemove.h"
#include "board/movecheck.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "search/rules.h"
#include "uci/loop.h"
#include "uci/startup.h"
#include "uci/words.h"

static int occurrences() {
    int count = 1;
    for (int i = 2; i <= pos->current->fifty && i <= pos->gamePly; i += 2)
        if (pos->keyHistory[pos->gamePly - i] == pos->current->key) count++;
    return count;
}

int pvcheckCommand(int, char**) {
    initEngine();
    static char line[InputLineSize], position[InputLineSize];
    position[0] = 0;
    long lines = 0, pastFifty = 0, pastRepetition = 0, broken = 0;
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strstr(line, "setoption name UCI_Chess960 value ")) {
            pos->chess960 = chess960Setting = strstr(line, "UCI_Chess960 value true") != nullptr;
            continue;
        }
        const char* at = strstr(line, "position ");
        if (at && !strstr(line, " info ")) {
            snprintf(position, sizeof position, "%s", at);
            continue;
        }
        const char* pv = strstr(line, " pv ");
        if (!strstr(line, "info ") || !pv || !position[0]) continue;
        executeLine(position);
        lines++;
        // The line is played on the state stack above the position's record, so it is replayed
        // for as many moves as the stack has records; a longer one is judged on that part.
        Move played[MaxPly - 1];
        int  count = 0;
        bool ended = false;   // a position that ends the game was reached
        for (const char* word = pv + 4; *word && count < MaxPly - 1; word = nextWord(word)) {
            char text[6];
            if (!moveWordText(word, text)) break;
            if (ended) {
                (pos->current->fifty >= FiftyMoveLimit ? pastFifty : pastRepetition)++;
                break;
            }
            Move move = parseMove(text);
            if (!moveIsLegal(move)) { broken++; break; }
            makeMove(move);
            played[count++] = move;
            ended = pos->current->fifty >= FiftyMoveLimit || occurrences() >= 3;
        }
        while (count > 0) unmakeMove(played[--count]);
    }
    printf("pv lines %ld, past fifty-move rule %ld, past threefold repetition %ld, illegal %ld\n", lines,
           pastFifty, pastRepetition, broken);
    return 0;
}
