// tests/support/legal_moves.h: legal move lists, random play and FEN text for the board tests, built
// from the engine's own generators, make-move and after-the-move legality test
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "board/attackmaps.h"

namespace support {

// Attack maps of the current node, recomputed whatever evalKey says.
inline void freshMaps() {
    pos->current->evalKey = 0;
    refreshAttackMaps();
}

inline bool sideToMoveInCheck() {
    const PositionState* st = pos->current;
    const Bitboard enemy = st->turn == White ? st->blackAttacks : st->whiteAttacks;
    return (enemy & pos->board.bitboards[WhiteKing + st->turn]) != 0;
}

// The node's pseudo-legal list as the search builds it (evasions in check), maps refreshed.
inline std::vector<Move> pseudoLegalMoves() {
    freshMaps();
    ScoredMove list[MaxMoves];
    ScoredMove* end = sideToMoveInCheck()
        ? generateEvasions(list)
        : generateQuiets(generateCaptures(pos->board.bitboards[pos->current->turn ^ 1], list));
    std::vector<Move> moves;
    for (ScoredMove* e = list; e < end; ++e) {
        Move m = Move(*e);
        moves.push_back(m);
        if (isPromotion(m)) {
            Move base = Move(m & ~MoveFlags);
            bool light = (fileOf(moveTo(m)) + rankOf(moveTo(m))) & 1;
            moves.push_back(Move(base | MovePromoKnight));
            moves.push_back(Move(base | MovePromoRook));
            moves.push_back(Move(base | (light ? MovePromoLightBishop : MovePromoDarkBishop)));
        }
    }
    return moves;
}

// Plays the move; keeps it and answers true when the mover's king is safe afterwards.
inline bool playIfLegal(Move m) {
    makeMove(m);
    freshMaps();
    const Bitboard own = pos->current->turn == White ? pos->current->whiteAttacks : pos->current->blackAttacks;
    if (!(own & pos->board.bitboards[WhiteKing + (pos->current->turn ^ 1)])) return true;
    unmakeMove(m);
    freshMaps();
    return false;
}

// All legal moves of the current position, under-promotions included; maps left current.
inline std::vector<Move> legalMoves() {
    std::vector<Move> legal;
    for (Move m : pseudoLegalMoves())
        if (playIfLegal(m)) {
            unmakeMove(m);
            legal.push_back(m);
        }
    freshMaps();
    return legal;
}

inline std::string moveText(Move m) {
    char text[6];
    moveToText(m, text);
    return text;
}

// FEN of the current position, with the e.p. square the record holds (none shown when 0).
inline std::string currentFen() {
    static const char Letters[] = "  PpNnBbBbRrQqKk";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            int p = pos->board.squares[rank * 8 + file];
            if (!p) { ++gap; continue; }
            if (gap) fen += char('0' + gap), gap = 0;
            fen += Letters[p];
        }
        if (gap) fen += char('0' + gap);
        if (rank) fen += '/';
    }
    fen += pos->current->turn == White ? " w " : " b ";
    const int rights = pos->current->castleRights;
    if (rights & CastleWhiteShort) fen += 'K';
    if (rights & CastleWhiteLong)  fen += 'Q';
    if (rights & CastleBlackShort) fen += 'k';
    if (rights & CastleBlackLong)  fen += 'q';
    if (!rights) fen += '-';
    if (pos->current->epSquare) {
        fen += ' ';
        fen += char('a' + fileOf(pos->current->epSquare));
        fen += char('1' + rankOf(pos->current->epSquare));
    } else
        fen += " -";
    return fen + " 0 1";
}

// Start positions for random play: the usual perft set plus positions that promote at once,
// so that games reach third queens and second same-coloured bishops.
inline const std::vector<std::string>& variedStarts() {
    static const std::vector<std::string> starts = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "4k3/PP4PP/8/8/8/8/pp4pp/4K3 w - - 0 1",
        "r3k2r/1P4P1/8/2Q2q2/8/8/1p4p1/R3K2R b KQkq - 0 1",
        "7k/1PP1PP2/2Q5/8/8/5q2/2pp1pp1/K7 w - - 0 1",
        "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 3",
        "8/8/3k4/8/2pPp3/8/8/3K4 b - d3 0 1",
    };
    return starts;
}

}  // namespace support
