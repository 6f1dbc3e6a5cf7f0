// Pawn structure: king danger, passed files, hand-checked scores, colour symmetry and
// robustness over random structures.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/pawns.h"
#include "uci/startup.h"

namespace {

struct PawnsTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }

    // Sets the position up and computes its pawn entry into a slot full of junk, so that
    // a field the evaluation forgets to write shows up. False if set-up refuses the FEN.
    static bool computeEntry(const std::string& fen, PawnEntry& entry) {
        if (!setupFromFen(fen.c_str())) return false;
        cells->pawnEntry = pawnEntryFor(pos->current->pawnKey);
        memset(static_cast<void*>(cells->pawnEntry), 0xA5, sizeof *cells->pawnEntry);
        evaluatePawns();
        EXPECT_TRUE(pawnEntryHolds(cells->pawnEntry, pos->current->pawnKey)) << fen;
        entry = *cells->pawnEntry;
        return true;
    }
    static PawnEntry entryOf(const std::string& fen) {
        PawnEntry entry = {};
        EXPECT_TRUE(computeEntry(fen, entry)) << fen;
        return entry;
    }
};

struct DangerCase {
    const char* fen;
    int whiteDanger, blackDanger;
};

TEST_F(PawnsTest, KingDanger) {
    // clang-format off
    const DangerCase cases[] = {
        { "6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1",   0, 108 },   // full cover, bare enemy king
        { "6k1/8/8/8/8/6P1/5P1P/6K1 w - - 0 1", 11, 108 },  // g-pawn one step up
        { "6k1/8/8/8/8/8/PPP5/6K1 w - - 0 1", 108, 108 },   // pawns on the other wing
        { "7k/8/8/8/8/8/6PP/7K w - - 0 1",      0,  84 },   // edge king needs two pawns
        { "6k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 108,   0 },
        { "6k1/8/8/8/6p1/8/8/6K1 w - - 0 1",  128,  99 },   // free storming pawn counts twice
        { "6k1/8/8/8/8/7p/7P/6K1 w - - 0 1",   97, 105 },   // blocked storm counts once
        // Six stormers against a bare king go past what a byte holds.
        { "6k1/8/8/8/5ppp/8/5ppp/6K1 w - - 0 1", 258, 81 },
    };
    // clang-format on
    for (const DangerCase& c : cases) {
        PawnEntry e = entryOf(c.fen);
        EXPECT_EQ(e.whiteKingDanger, c.whiteDanger) << c.fen;
        EXPECT_EQ(e.blackKingDanger, c.blackDanger) << c.fen;
    }
}

struct FilesCase {
    const char* fen;
    int whitePawnFiles, blackPawnFiles, whitePassed, blackPassed;
};

TEST_F(PawnsTest, PawnAndPassedFiles) {
    // clang-format off
    const FilesCase cases[] = {
        { "4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1", 0x10, 0x08, 0x00, 0x00 },   // d7 guards e6
        { "4k3/8/8/4P3/3p4/8/8/4K3 w - - 0 1", 0x10, 0x08, 0x10, 0x08 },   // d4 is behind e5
        { "k7/8/8/7P/8/8/K7/8 w - - 0 1",      0x80, 0x00, 0x80, 0x00 },
        { "8/5k2/8/7P/8/8/K7/8 w - - 0 1",     0x80, 0x00, 0x80, 0x00 },
        { "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", 0xFF, 0xFF, 0x00, 0x00 },
        { "4k3/8/1p6/8/1P6/8/1P6/4K3 w - - 0 1", 0x02, 0x02, 0x00, 0x00 },
    };
    // clang-format on
    for (const FilesCase& c : cases) {
        PawnEntry e = entryOf(c.fen);
        EXPECT_EQ(e.whitePawnFiles, c.whitePawnFiles) << c.fen;
        EXPECT_EQ(e.blackPawnFiles, c.blackPawnFiles) << c.fen;
        EXPECT_EQ(e.whitePassedFiles, c.whitePassed) << c.fen;
        EXPECT_EQ(e.blackPassedFiles, c.blackPassed) << c.fen;
    }
}

struct ScoreCase {
    const char* fen;
    int mg, eg;
};

TEST_F(PawnsTest, HandCheckedScores) {
    const ScoreCase cases[] = {
        // The start structure: everything cancels, back-rank cover included.
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0 },
        // Isolated doubled e-pawns: two isolated and two doubled terms; the rear pawn
        // gets no passed bonus, the blocked one a weak stop square.
        { "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", -35, -38 },
        // e5 passed and defended by the passed d4; the own king is far behind both.
        { "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", 29, -16 },
        // Back-rank cover of the white king alone, with three unprotected rank-2 passers.
        { "4k3/8/8/8/8/8/3PPP2/4K3 w - - 0 1", -10, -13 },
    };
    for (const ScoreCase& c : cases) {
        PawnEntry e = entryOf(c.fen);
        EXPECT_EQ(mgOf(e.score), c.mg) << c.fen;
        EXPECT_EQ(egOf(e.score), c.eg) << c.fen;
    }
}

// The entry belongs to the pawns and both king squares: shelter and passer distances
// follow a king that moves without touching a pawn.
TEST_F(PawnsTest, KingMoveSelectsAnotherEntry) {
    PawnEntry g1 = entryOf("6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1");
    uint64_t g1Key = pos->current->pawnKey;
    PawnEntry b1 = entryOf("6k1/8/8/8/8/8/5PPP/1K6 w - - 0 1");
    EXPECT_NE(pos->current->pawnKey, g1Key);
    EXPECT_EQ(g1.whiteKingDanger, 0);
    EXPECT_EQ(b1.whiteKingDanger, 108);

    // Two files closer to the e4 passer: two steps of PasserOwnKingWeight (0, 3).
    PawnEntry far = entryOf("6k1/8/8/8/4P3/8/8/6K1 w - - 0 1");
    PawnEntry near = entryOf("6k1/8/8/8/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(mgOf(near.score), mgOf(far.score));
    EXPECT_EQ(egOf(near.score) - egOf(far.score), 6);
}

// Fixed-seed random structures: 0-8 pawns per side on ranks 2-7 and two kings anywhere
// else. Each must evaluate (the sanitizer build checks the table reads) and its colour
// mirror must give the mirrored entry.
TEST_F(PawnsTest, RandomStructuresAreColourSymmetric) {
    uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&](int n) {
        seed ^= seed << 13; seed ^= seed >> 7; seed ^= seed << 17;
        return int(seed % uint64_t(n));
    };
    auto fenOf = [](const char* squares, const char* rest) {
        std::string fen;
        for (int rank = 7; rank >= 0; rank--) {
            int gap = 0;
            for (int file = 0; file < 8; file++) {
                char c = squares[rank * 8 + file];
                if (!c) { gap++; continue; }
                if (gap) fen += char('0' + gap), gap = 0;
                fen += c;
            }
            if (gap) fen += char('0' + gap);
            if (rank) fen += '/';
        }
        return fen + rest;
    };

    int evaluated = 0;
    for (int round = 0; round < 2000; round++) {
        char squares[64] = {}, mirrored[64] = {};
        for (int colour = 0; colour < 2; colour++)
            for (int n = next(9); n > 0; ) {
                int s = 8 + next(48);
                if (!squares[s]) squares[s] = colour ? 'p' : 'P', n--;
            }
        for (char king : { 'K', 'k' })
            for (;;) {
                int s = next(64);
                if (!squares[s]) { squares[s] = king; break; }
            }
        for (int s = 0; s < 64; s++) {
            char c = squares[s ^ 56];
            mirrored[s] = c ? char(c ^ 0x20) : 0;   // ASCII case flip
        }
        // Set-up refuses positions where the side not to move is in check.
        std::string fen = fenOf(squares, " w - - 0 1"), flipped = fenOf(mirrored, " b - - 0 1");
        PawnEntry e, m;
        if (!computeEntry(fen, e)) continue;
        ASSERT_TRUE(computeEntry(flipped, m)) << flipped;
        SCOPED_TRACE(fen);
        EXPECT_LE(e.whiteKingDanger, 108 + 8 * 30);
        EXPECT_LE(e.blackKingDanger, 108 + 8 * 30);
        EXPECT_EQ(e.score, -m.score);
        EXPECT_EQ(e.whitePawnFiles, m.blackPawnFiles);
        EXPECT_EQ(e.blackPawnFiles, m.whitePawnFiles);
        EXPECT_EQ(e.whitePassedFiles, m.blackPassedFiles);
        EXPECT_EQ(e.blackPassedFiles, m.whitePassedFiles);
        EXPECT_EQ(e.whiteKingDanger, m.blackKingDanger);
        EXPECT_EQ(e.blackKingDanger, m.whiteKingDanger);
        if (HasFailure()) break;
        evaluated++;
    }
    EXPECT_GT(evaluated, 1000);
}

}  // namespace
