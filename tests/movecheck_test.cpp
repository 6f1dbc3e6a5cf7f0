// Move tests: validity of arbitrary 16-bit codes against the generators, gives-check against
// playing the move, and the exchange test on hand-checked captures.
#include <gtest/gtest.h>
#include <set>
#include "board/attacks.h"
#include "board/movecheck.h"
#include "tests/support/legal_moves.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct MovecheckTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override { newGame(); }

    void setUp(const char* fen) {
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        freshMaps();
    }
};

// Positions spread over random games from the varied starts.
std::vector<std::string> samplePositions(int perStart, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> fens;
    for (const std::string& start : variedStarts()) {
        if (!setupFromFen(start.c_str())) continue;
        for (int ply = 0; ply < perStart * 4; ++ply) {
            std::vector<Move> legal = legalMoves();
            if (legal.empty()) break;
            if (ply % 4 == 0) fens.push_back(currentFen());
            playIfLegal(legal[rng() % legal.size()]);
            pos->states[0] = *pos->current;
            pos->current = pos->states;
            pos->gamePly = 0;
        }
    }
    return fens;
}

// Every 16-bit code is asked. Valid codes are exactly the generated captures and quiet moves with
// all four promotion pieces, plus castling onto an attacked destination, which the validity test
// leaves to the search and the generator refuses.
TEST_F(MovecheckTest, ValidCodesAreExactlyTheGeneratedMoves) {
    int positions = 0;
    for (const std::string& fen : samplePositions(6, 3)) {
        setUp(fen.c_str());
        ScoredMove list[MaxMoves];
        std::set<int> generated;
        ScoredMove* end = generateQuiets(generateCaptures(pos->board.bitboards[pos->current->turn ^ 1], list));
        for (ScoredMove* e = list; e < end; ++e) {
            Move m = Move(*e);
            generated.insert(m);
            if (isPromotion(m)) {
                int base = m & ~MoveFlags, light = (fileOf(moveTo(m)) + rankOf(moveTo(m))) & 1;
                generated.insert(base | MovePromoKnight);
                generated.insert(base | MovePromoRook);
                generated.insert(base | (light ? MovePromoLightBishop : MovePromoDarkBishop));
            }
        }
        const Bitboard danger = pos->current->turn == White ? pos->current->blackAttacks : pos->current->whiteAttacks;
        const Board before = pos->board;
        for (int code = 0; code < 65536; ++code) {
            Move m = Move(code);
            bool valid = moveIsValid(m);
            bool expected = generated.count(code) > 0;
            if (valid && !expected && moveFlags(m) == MoveCastle && (danger & squareBit(moveTo(m))))
                continue;
            ASSERT_EQ(valid, expected) << moveText(m) << " flags " << std::hex << moveFlags(m) << " in " << fen;
        }
        ASSERT_EQ(memcmp(&before, &pos->board, sizeof pos->board), 0);
        ++positions;
    }
    EXPECT_GT(positions, 50);
}

TEST_F(MovecheckTest, ValidityEdgeCases) {
    struct Case { const char* fen; Move move; bool valid; };
    // clang-format off
    const Case cases[] = {
        { "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",    makeMoveCode(E2, E4),                 true },
        { "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1",  makeMoveCode(E2, E4),                 false },  // e3 taken
        { "4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1",  makeMoveCode(E2, E4),                 false },  // e4 taken
        { "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",    makeMoveCode(D2, D4),                 false },  // origin empty
        { "4k3/8/8/8/8/8/4p3/4K3 w - - 0 1",    makeMoveCode(E2, E1),                 false },  // enemy piece
        { "4k3/8/8/8/8/8/3P4/R3K3 w - - 0 1",   makeMoveCode(A1, E1),                 false },  // own piece there
        { "4k3/8/8/8/8/8/8/R2BK3 w - - 0 1",    makeMoveCode(A1, D1),                 false },
        { "4k3/8/8/8/8/8/8/R2nK3 w - - 0 1",    makeMoveCode(A1, D1),                 true },
        { "4k3/8/8/8/8/8/8/R1n1K3 w - - 0 1",   makeMoveCode(A1, D1),                 false },  // across a piece
        { "4k3/8/8/8/8/8/8/4K2R w K - 0 1",     makeMoveCode(E1, G1, MoveCastle),     true },
        { "4k3/8/8/8/8/8/8/4K2R w - - 0 1",     makeMoveCode(E1, G1, MoveCastle),     false },  // no right
        { "4kr2/8/8/8/8/8/8/4K2R w K - 0 1",    makeMoveCode(E1, G1, MoveCastle),     false },  // f1 attacked
        { "4k1r1/8/8/8/8/8/8/4K2R w K - 0 1",   makeMoveCode(E1, G1, MoveCastle),     true },   // only g1 attacked
        { "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",     makeMoveCode(E1, C1, MoveCastle),     true },
        { "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1",   makeMoveCode(E1, C1, MoveCastle),     true },   // b1 may be attacked
        { "3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1",    makeMoveCode(E1, C1, MoveCastle),     false },  // d1 attacked
        { "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",     makeMoveCode(E1, E3, MoveCastle),     false },  // not a castling square
        { "r3k3/8/8/8/8/8/8/4K3 b q - 0 1",     makeMoveCode(E8, C8, MoveCastle),     true },
        { "4k3/8/8/8/8/8/8/4K3 w - - 0 1",      makeMoveCode(E1, F1, MoveCastle),     false },
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8),                 false },  // must promote
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8, MovePromoKnight), true },
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8, MovePromoDarkBishop), false },   // e8 is light
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8, MovePromoLightBishop), true },
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8, 0x5000),         false },  // no such piece
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",      makeMoveCode(E7, E8, 0xE000),         false },
        { "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",    makeMoveCode(E2, E3, MovePromoQueen), false },  // promotion mid-board
        { "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",    makeMoveCode(E2, E3, 0x3000),         false },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",  makeMoveCode(E5, D6, MoveEnPassant),  true },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",  makeMoveCode(E5, D6),                 false },  // needs its flag
        { "4k3/8/8/P2pP3/8/8/8/4K3 w - d6 0 1", makeMoveCode(A5, D6, MoveEnPassant),  false },  // not beside it
        { "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1",   makeMoveCode(E5, D6, MoveEnPassant),  false },
        { "4k3/8/8/8/8/8/1p6/4K3 b - - 0 1",    makeMoveCode(B2, A1, MoveEnPassant),  false },  // a1 is no e.p. square
        { "4k3/8/8/8/8/8/8/4K3 w - - 0 1",      makeMoveCode(E1, E1),                 false },
        { "4k3/8/8/8/8/8/8/4K3 w - - 0 1",      0,                                    false },
        { "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1",    makeMoveCode(E1, E2),                 false },  // into the rook's file
        { "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1",    makeMoveCode(E1, D2),                 true },
    };
    // clang-format on
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(moveIsValid(c.move), c.valid) << moveText(c.move) << " flags " << std::hex << moveFlags(c.move)
                                                << " in " << c.fen;
    }
}

// Played out, a move checks exactly when givesCheck says so, for the moves the test judges
// exactly: no promotion, castling or en passant, an origin not next to the enemy king, and a
// destination off the line from that king through the origin.
TEST_F(MovecheckTest, GivesCheckMatchesPlayingTheMove) {
    int checks = 0;
    for (const std::string& fen : samplePositions(8, 5)) {
        setUp(fen.c_str());
        const int them = pos->current->turn ^ 1, ksq = kingSquare(them);
        for (Move m : legalMoves()) {
            const int from = moveFrom(m), to = moveTo(m);
            if (moveFlags(m) || (KingAttacks[ksq] & squareBit(from)) || (Line[ksq][from] & squareBit(to))) continue;
            bool predicted = givesCheck(m);
            makeMove(m);
            freshMaps();
            bool checking = (pos->current->turn == White ? pos->current->blackAttacks : pos->current->whiteAttacks)
                          & squareBit(ksq);
            unmakeMove(m);
            freshMaps();
            EXPECT_EQ(predicted, checking) << moveText(m) << " in " << fen;
            checks += checking;
        }
    }
    EXPECT_GT(checks, 50);
}

TEST_F(MovecheckTest, GivesCheckEdgeCases) {
    struct Case { const char* fen; const char* move; bool check; };
    // clang-format off
    const Case cases[] = {
        { "4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1",    "e4e5", true },    // staying on the file still counts
        { "4k3/8/8/8/8/8/8/K4N2 w - - 0 1",      "f1g3", false },
        { "4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1",    "e4c5", true },    // discovered
        { "4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1",    "e4d6", true },    // discovered and direct
        { "4k3/4N3/8/8/8/8/8/K3R3 w - - 0 1",    "e7c6", false },   // beside the king: not looked at
        { "4k3/8/8/8/8/8/8/K4B2 w - - 0 1",      "f1d3", false },
        { "4k3/8/8/8/8/8/8/K4B2 w - - 0 1",      "f1b5", true },
        { "7k/4P3/8/8/8/8/8/K7 w - - 0 1",       "e7e8q", false },  // judged as the pawn
        { "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",      "e1c1", false },   // judged as the king
        { "8/8/8/8/8/8/8/R3K2k w Q - 0 1",       "e1c1", true },    // the king uncovers the rook
        { "4k3/8/8/8/8/8/3p4/K7 b - - 0 1",      "d2d1q", false },
        { "8/8/8/8/4k3/8/8/K5Q1 w - - 0 1",      "g1g4", true },
        { "8/8/8/8/4k3/8/8/K5Q1 w - - 0 1",      "g1h2", false },
    };
    // clang-format on
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(givesCheck(parseMove(c.move)), c.check) << c.move << " in " << c.fen;
    }
}

TEST_F(MovecheckTest, ExchangeTestOnHandCheckedCaptures) {
    struct Case { const char* fen; const char* move; bool notLosing; };
    const Case cases[] = {
        // clang-format off
        { "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1",          "e4d5", true },    // pawn takes knight
        { "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1",        "d2d5", false },   // queen takes a pawn a pawn guards
        { "4k3/8/2n5/8/3p4/8/8/3RK3 w - - 0 1",         "d1d4", false },   // rook takes a knight-guarded pawn
        { "4k3/8/8/4b3/3p4/2P2N2/8/4K3 w - - 0 1",      "f3d4", true },    // own pawn backs the knight
        { "3rk3/8/8/3n4/8/8/8/3RK3 w - - 0 1",          "d1d5", false },   // rook for knight
        { "3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1",        "d2d5", true },    // a second rook behind the first
        { "3rk3/3r4/8/3n4/8/8/3R4/3RK3 w - - 0 1",      "d2d5", false },   // doubled rooks on both sides: no rook comes back
        { "4k3/8/8/2b5/3r4/8/8/3QK3 w - - 0 1",         "d1d4", false },   // queen takes a bishop-guarded rook
        { "3rk3/8/8/3p4/8/4N3/8/4K3 w - - 0 1",         "e3d5", false },
        { "3rk3/8/8/3p4/8/4N3/8/3RK3 w - - 0 1",        "e3d5", true },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",          "e5d6", true },    // en passant is never tested
        // Behind a queen, rooks and bishops alike join the exchange on whatever line the queen
        // stood: the rook on g8 backs the queen on f7, the bishop on d8 the queen on d7.
        { "6rk/5q2/8/3b4/8/8/Q7/2KR4 w - - 0 1",        "d1d5", false },
        { "3bk3/3q4/8/8/R2n4/8/8/3QK3 w - - 0 1",       "a4d4", false },
        { "3qk3/3r4/8/8/3p3R/8/1Q6/R3K3 w - - 0 1",     "h4d4", true },    // the own rook a1 backs the queen b2
        // Behind a rook that joined on a diagonal, rooks and queens follow, not bishops.
        { "2k5/6b1/5r2/4q3/3n3R/8/1Q6/R5K1 w - - 0 1",   "h4d4", true },
        { "3qk3/3r4/8/3b4/8/8/3Q4/3RK3 w - - 0 1",      "d2d5", false },   // rook and queen stacked behind
        { "4k3/8/8/3r4/4K3/8/8/8 w - - 0 1",            "e4d5", true },    // king takes an unguarded rook
        { "3rk3/8/8/3p4/4K3/8/8/8 w - - 0 1",           "e4d5", false },   // king takes a guarded pawn
        { "4k3/8/8/3p4/2N5/8/8/4K3 w - - 0 1",          "c4e3", true },    // a quiet move nothing attacks
        { "4k3/4p3/8/8/2N5/8/8/4K3 w - - 0 1",          "c4d6", false },   // a quiet move onto a pawn's square
        // clang-format on
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(seeNotLosing(parseMove(c.move)), c.notLosing) << c.move << " in " << c.fen;
    }
}

}  // namespace
