// uci/inspect.cpp: the board diagram, the evaluation breakdown and perft, shared by the
// engine's "d", "eval" and "go perft" and by the developer tool
//
// Perft walks the tree with the engine's own machinery: the generators, make and unmake, the
// attack maps and the after-the-move legality test the search uses. The generators promote
// to a queen only, so every queen promotion is also played as a knight, rook and bishop here.
#include "uci/inspect.h"
#include <cinttypes>
#include <cstdio>
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "board/attackmaps.h"
#include "search/control.h"
#include "uci/session.h"

void printDiagram() {
    static const char Letters[] = "  PpNnBbBbRrQqKk";
    const char* rule = " +---+---+---+---+---+---+---+---+\n";
    printf("\n%s", rule);
    for (int rank = 7; rank >= 0; rank--) {
        for (int file = 0; file < 8; file++) printf(" | %c", Letters[pos->board.squares[8 * rank + file]]);
        printf(" | %d\n%s", rank + 1, rule);
    }
    printf("   a   b   c   d   e   f   g   h\n\n");
    char fen[128];
    writeFen(fen);
    printf("Fen: %s\nKey: %016" PRIX64 "\n", fen, pos->states[0].key);
    fflush(stdout);
}

static void printPair(const char* name, PackedScore white, PackedScore black) {
    printf("%-12s %6d %6d   %6d %6d   %6d %6d\n", name, mgOf(white), egOf(white), mgOf(black), egOf(black),
           mgOf(white) - mgOf(black), egOf(white) - egOf(black));
}

static void printTotal(const char* name, PackedScore total) {
    printf("%-12s %32s%6d %6d\n", name, "", mgOf(total), egOf(total));
}

// The breakdown, White's point of view; the last line is the score of the side to move.
void printEvaluation(bool verbose) {
    pos->current = pos->states;
    if (!verbose) {
        evaluate();
        printf("%d\n", pos->current->score);
        fflush(stdout);
        return;
    }
    EvalTrace t;
    evaluateTraced(&t);
    printf("%-12s %13s   %13s   %13s\n", "term (mg eg)", "white", "black", "total");
    printTotal("psq", t.psq);
    printTotal("pawns", t.pawns);
    printPair("pieces", t.pieces[White], t.pieces[Black]);
    printPair("king attack", t.kingAttack[White], t.kingAttack[Black]);
    printTotal("passers", t.passers);
    printTotal("space/favor", t.space);
    printf("attackers    white %d, black %d\n", t.attackers[White], t.attackers[Black]);
    printf("material     %d%s\n", t.material, t.overflow ? " (counted: beyond the material table)" : "");
    printf("phase        %d, blended %d\n", t.phase, t.blended);
    if (t.overflow) printf("scale        none\n");
    else            printf("scale        %d/240\n", t.scale);
    printf("white view   %d\n", t.result);
    printf("%d\n", pos->current->score);
    fflush(stdout);
}

// The moves one generated entry stands for: itself, or for a queen promotion all four pieces.
static int expandPromotions(Move move, Move* out) {
    out[0] = move;
    if (!isPromotion(move)) return 1;
    const Move base = Move(move & ~MoveFlags);
    const bool light = (fileOf(moveTo(move)) + rankOf(moveTo(move))) & 1;
    out[1] = Move(base | MovePromoKnight);
    out[2] = Move(base | MovePromoRook);
    out[3] = Move(base | (light ? MovePromoLightBishop : MovePromoDarkBishop));
    return 4;
}

// Plays the move and keeps it when it is legal; takes it back at once and answers false otherwise.
static bool playLegal(Move move) {
    makeMove(move);
    refreshAttackMaps();
    if (!moverKingExposed()) return true;
    unmakeMove(move);
    return false;
}

// Calls visit(move) with each legal move of the current node made, in generation order.
template <class Visit>
static void forEachLegalMove(Visit visit) {
    ScoredMove* end = generateAllMoves(pos->current->moves);   // the node's attack maps are current
    for (ScoredMove* entry = pos->current->moves; entry < end; ++entry) {
        Move moves[4];
        for (int i = 0, n = expandPromotions(Move(*entry), moves); i < n; ++i) {
            if (!playLegal(moves[i])) continue;
            visit(moves[i]);
            unmakeMove(moves[i]);
        }
    }
}

// The engine's "go perft" polls like a search, so that "isready" and "stop" are heard
// during a long count; the tool never reaches its poll.
uint64_t perft(int depth) {
    if (depth == 0) return 1;
    pollWhenDue();
    uint64_t total = 0;
    forEachLegalMove([&](Move) { total += perft(depth - 1); });
    return total;
}

uint64_t printDivide(int depth) {
    uint64_t total = 0;
    forEachLegalMove([&](Move move) {
        uint64_t count = perft(depth - 1);
        char text[6];
        moveToText(move, text);
        printf("%s: %" PRIu64 "\n", text, count);
        total += count;
    });
    return total;
}

// Runs on the root like the benchmark: "stop" ends it early (the lines printed so far stand),
// and the root is put back from the searcher's root copy either way.
void runPerft(int depth) {
    if (depth < 1) depth = 1;
    if (depth > MaxPerftDepth) depth = MaxPerftDepth;
    uint64_t nodesBefore = cells->nodes;
    saveRoot();
    pos->current = pos->states;
    refreshAttackMaps();

    // The count runs without limits; the last search's come back afterwards, since its held
    // result may still be asked for.
    const GoLimits lastLimits = limits;
    resetSearchControl(ControlReset::GoLimits);
    auto count = [depth] {
        uint64_t total = printDivide(depth);
        printf("\nNodes searched: %" PRIu64 "\n", total);
    };
    runOnRoot(LoopMode::Perft, count);
    fflush(stdout);
    limits = lastLimits;
    restoreRoot();
    cells->nodes = nodesBefore;
}
