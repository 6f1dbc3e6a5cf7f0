// tests/support/eval_positions.h: positions for the evaluation tests, hand-picked and random
#pragma once
#include <cctype>
#include <cstdint>
#include <string>
#include "board/attacks.h"
#include "board/types.h"

namespace support {

// Hand-picked positions: openings, middlegames with castling rights and en-passant squares,
// open and closed structures, passed pawns of both sides, races against a bare king, drawish
// and overflow material.
inline constexpr const char* EvalFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R2QK2R b KQ - 4 9",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/1b1P4/2NB1N2/PP3PPP/R1BQK2R w KQ - 2 9",
    "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1",
    "k7/8/8/7P/8/8/K7/8 w - - 0 1",
    "8/5k2/8/7P/8/8/K7/8 b - - 0 1",
    "8/p7/8/8/8/8/6k1/K7 b - - 0 1",
    "8/1P6/8/8/8/8/5k2/1K6 w - - 0 1",
    "8/8/1k6/8/8/8/p7/2K5 w - - 0 1",
    "4k3/8/8/8/8/8/8/2NNK3 w - - 0 1",
    "4k3/8/8/8/8/8/8/2BNK3 b - - 0 1",
    "3bk3/8/8/3p4/3P4/8/8/3BK3 w - - 0 1",
    "4k3/8/8/8/8/8/PPP5/QQQ1K3 w - - 0 1",
    "qqq1k3/ppp5/8/8/8/8/8/4K3 b - - 0 1",
    "4k3/nnnn4/8/8/8/8/RRRR4/4K3 w - - 0 1",
    "1rr1k3/8/8/8/8/8/8/NNB1KBNN w - - 0 1",
    "r5k1/1P6/8/8/8/8/6K1/7R w - - 0 1",
    "6k1/8/8/2N5/p7/8/1K6/8 b - - 0 1",
    "3k4/8/8/3PP3/8/8/8/4K3 w - - 0 1",
    "8/8/4k3/8/8/4K3/4P3/8 b - - 0 1",
    "r2q1rk1/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R2Q1RK1 w - - 0 9",
    "1k6/1pp5/8/8/8/8/5PPP/Q5K1 w - - 0 1",
};

// A small deterministic generator, so that a failing position can be reproduced.
inline uint32_t nextRandom(uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(state >> 33);
}

// A board filled at random: pawn endings, ordinary material, few-piece endings with passed
// pawns, and more pieces of a kind than the material table covers. The result may still be
// refused by set-up (the side not to move in check); callers draw again.
inline std::string randomFen(uint64_t& state) {
    char sq[64];
    for (char& c : sq) c = 0;
    auto emptySquare = [&](int lowRank, int highRank) {
        for (;;) {
            int s = int(nextRandom(state) % 64);
            if (rankOf(s) >= lowRank && rankOf(s) <= highRank && !sq[s]) return s;
        }
    };
    int wk = emptySquare(0, 7), bk;
    do bk = emptySquare(0, 7); while (KingAttacks[wk] & squareBit(bk));
    sq[wk] = 'K';
    sq[bk] = 'k';

    const int kind = int(nextRandom(state) % 4);
    for (int colour = 0; colour < 2; colour++) {
        int pawns, counts[5] = { 0, 0, 0, 0, 0 };   // knights, bishops, rooks, queens, extra
        if (kind == 0) {          // pawn ending
            pawns = int(nextRandom(state) % 9);
        } else if (kind == 1) {   // ordinary material
            pawns = int(nextRandom(state) % 9);
            for (int i = 0; i < 3; i++) counts[i] = int(nextRandom(state) % 3);
            counts[3] = int(nextRandom(state) % 2);
        } else if (kind == 2) {   // few pieces, often passed pawns
            pawns = int(nextRandom(state) % 4);
            for (int n = int(nextRandom(state) % 3); n; n--) counts[nextRandom(state) % 4]++;
        } else {                  // beyond the table
            pawns = int(nextRandom(state) % 9);
            for (int i = 0; i < 4; i++) counts[i] = int(nextRandom(state) % 3);
            counts[nextRandom(state) % 4] += 1 + int(nextRandom(state) % 5);
        }
        const char letters[] = "nbrq";
        int placed = 0;
        for (int i = 0; i < pawns && placed < 15; i++, placed++)
            sq[emptySquare(1, 6)] = colour ? 'p' : 'P';
        for (int k = 0; k < 4; k++)
            for (int i = 0; i < counts[k] && placed < 15; i++, placed++)
                sq[emptySquare(0, 7)] = char(colour ? letters[k] : toupper(letters[k]));
    }

    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int gap = 0;
        for (int file = 0; file < 8; file++) {
            char c = sq[rank * 8 + file];
            if (!c) { gap++; continue; }
            if (gap) fen += char('0' + gap);
            gap = 0;
            fen += c;
        }
        if (gap) fen += char('0' + gap);
        if (rank) fen += '/';
    }
    const bool black = nextRandom(state) & 1;
    fen += black ? " b " : " w ";

    std::string rights;
    if (sq[E1] == 'K' && sq[H1] == 'R' && nextRandom(state) % 2) rights += 'K';
    if (sq[E1] == 'K' && sq[A1] == 'R' && nextRandom(state) % 2) rights += 'Q';
    if (sq[E8] == 'k' && sq[H8] == 'r' && nextRandom(state) % 2) rights += 'k';
    if (sq[E8] == 'k' && sq[A8] == 'r' && nextRandom(state) % 2) rights += 'q';
    fen += rights.empty() ? "-" : rights;

    // An en-passant square where the pawn that just moved two squares could be taken.
    std::string ep = "-";
    const char enemyPawn = black ? 'P' : 'p', ownPawn = black ? 'p' : 'P';
    const int  pawnRank  = black ? 3 : 4, step = black ? -8 : 8;
    for (int file = 0; file < 8 && ep == "-"; file++) {
        int s = pawnRank * 8 + file;
        if (sq[s] != enemyPawn || sq[s + step] || sq[s + 2 * step]) continue;
        if ((file > 0 && sq[s - 1] == ownPawn) || (file < 7 && sq[s + 1] == ownPawn))
            ep = std::string(1, char('a' + file)) + char('1' + rankOf(s + step));
    }
    return fen + " " + ep + " 0 1";
}

}  // namespace support
