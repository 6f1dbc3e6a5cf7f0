// tools/perft.cpp: leaf counts of the legal move tree
//
// Walks the tree with the engine's own machinery: the generators, make and unmake, the attack maps
// and the after-the-move legality test the search uses. The generators promote to a queen only, so
// every queen promotion is also played as a knight, rook and bishop here.
#include "tools/commands.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "search/attackmaps.h"
#include "uci/loop.h"

// A move at ply 127 would need a record past the stack, so the tree can be at most this deep.
constexpr int MaxPerftDepth = MaxPly - 1;

// All pseudo-legal moves of the current node into its own list; the attack maps must be current.
static ScoredMove* generateAll() {
    PositionState* st = current;
    const int us = st->turn;
    const Bitboard attacked = attacksBy(st, us ^ 1);
    if (attacked & board.bitboards[WhiteKing + us]) return generateEvasions(st->moves);
    return generateQuiets(generateCaptures(board.bitboards[us ^ 1], st->moves));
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

// Leaves depth plies below the current node, whose attack maps are current.
static uint64_t perft(int depth) {
    if (depth == 0) return 1;
    uint64_t total = 0;
    ScoredMove* end = generateAll();
    for (ScoredMove* entry = current->moves; entry < end; ++entry) {
        Move moves[4];
        for (int i = 0, n = expandPromotions(Move(*entry), moves); i < n; ++i) {
            if (!playLegal(moves[i])) continue;
            total += perft(depth - 1);
            unmakeMove(moves[i]);
        }
    }
    return total;
}

// Reads "DEPTH FEN..." and sets the position up; the FEN is the remaining words joined by spaces.
// Prints the reason and returns -1 when the arguments do not make a position.
static int parseArguments(int argc, char** argv, int minDepth) {
    if (argc < 2) {
        fprintf(stderr, "need a depth and a FEN\n");
        return -1;
    }
    char* end;
    long depth = strtol(argv[0], &end, 10);
    if (end == argv[0] || *end || depth < minDepth || depth > MaxPerftDepth) {
        fprintf(stderr, "depth must be a number from %d to %d\n", minDepth, MaxPerftDepth);
        return -1;
    }
    static char fen[4096];
    size_t length = 0;
    for (int i = 1; i < argc; ++i) {
        size_t word = strlen(argv[i]);
        if (length + word + 2 > sizeof fen) {
            fprintf(stderr, "FEN too long\n");
            return -1;
        }
        if (i > 1) fen[length++] = ' ';
        memcpy(fen + length, argv[i], word);
        length += word;
    }
    fen[length] = 0;
    initEngine();
    if (!setupFromFen(fen)) {
        fprintf(stderr, "not a playable position: %s\n", fen);
        return -1;
    }
    refreshAttackMaps();
    return int(depth);
}

int perftCommand(int argc, char** argv) {
    int depth = parseArguments(argc, argv, 0);
    if (depth < 0) return 2;
    printf("%llu\n", (unsigned long long)perft(depth));
    return 0;
}

int divideCommand(int argc, char** argv) {
    int depth = parseArguments(argc, argv, 1);
    if (depth < 0) return 2;
    uint64_t total = 0;
    ScoredMove* end = generateAll();
    for (ScoredMove* entry = current->moves; entry < end; ++entry) {
        Move moves[4];
        for (int i = 0, n = expandPromotions(Move(*entry), moves); i < n; ++i) {
            if (!playLegal(moves[i])) continue;
            uint64_t count = perft(depth - 1);
            unmakeMove(moves[i]);
            char text[6];
            moveToText(moves[i], text);
            printf("%s: %llu\n", text, (unsigned long long)count);
            total += count;
        }
    }
    printf("total: %llu\n", (unsigned long long)total);
    return 0;
}
