// Geometry masks, the magic slider tables and the attacked-square test.
#include <gtest/gtest.h>
#include <vector>
#include "board/attacks.h"
#include "board/setup.h"
#include "uci/startup.h"

namespace {

// The cases check lookup tables against answers worked out another way: a slow ray walk,
// hand-written square sets, or counts known from the board's geometry. initEngine runs once,
// before the first test of the suite, and the tests then read what it filled. Only the last test
// also sets up positions, because squareAttacked takes no board argument and answers for the
// position set up last.
struct AttacksTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
};

// An empty list gives 0, and a square listed twice counts once because the bits are ORed.
Bitboard squares(std::initializer_list<int> list) {
    Bitboard b = 0;
    for (int s : list) b |= squareBit(s);
    return b;
}

// Every occupancy subset of every mask, looked up through the magic tables, must give the
// ray walk's answer; and since the multipliers are perfect hashes, every entry of the
// shared table is reached exactly once.
TEST_F(AttacksTest, MagicLookupsMatchRayWalksForEverySubset) {
    // One counter per entry of the table that bishops and rooks share, so an overlap between two
    // squares' blocks shows up as well as a collision within one block.
    std::vector<int> hits(SliderAttacksSize, 0);
    for (int rook = 0; rook < 2; rook++) {
        for (int s = 0; s < 64; s++) {
            const Bitboard mask   = rook ? RookMask[s] : BishopMask[s];
            const int      offset = rook ? RookOffset[s] : BishopOffset[s];
            const int      shift  = rook ? RookShift[s] : BishopShift[s];
            const Bitboard magic  = rook ? RookMagic[s] : BishopMagic[s];
            // Carry-Rippler walk over all subsets of the mask.
            Bitboard subset = 0;
            do {
                // Squares outside the mask must not matter either.
                Bitboard noise = ~mask & 0x8142241818244281ULL & ~squareBit(s);
                // Both the walk and the lookup get the noisy occupancy, so a lookup that failed to
                // mask it would index a wrong entry. The noise leaves out s itself, the slider's
                // own square.
                Bitboard occ   = subset | noise;
                Bitboard want  = rook ? slowRookAttacks(s, occ) : slowBishopAttacks(s, occ);
                Bitboard got   = rook ? rookAttacks(s, occ) : bishopAttacks(s, occ);
                ASSERT_EQ(got, want) << (rook ? "rook " : "bishop ") << s << " occ " << std::hex << occ;
                // The index is rebuilt from the bare subset, without the noise, so each subset of
                // a mask is counted once.
                hits[offset + int((subset * magic) >> shift)]++;
                // Subtracting the mask steps to the next larger subset and wraps to 0 after the
                // full mask. For mask 101 in binary the walk is 000, 001, 100, 101, then 000. The
                // empty subset is both first and last, hence the test at the bottom of the loop.
                subset = (subset - mask) & mask;
            } while (subset);
        }
    }
    // A 2 would mean that two subsets share an entry, a 0 that the table has a gap.
    for (int i = 0; i < SliderAttacksSize; i++) ASSERT_EQ(hits[i], 1) << "entry " << i;
}

// A block holds 2 to the power of the mask's bit count, and 64 minus the shift is that count.
// Bishop a1 has 6 bits and takes 64 entries, b1 has 5 and takes 32, so c1 starts at 96. The rooks
// follow the last bishop block: a1 has 12 bits, and 5248 + 4096 = 9344 is where b1 starts.
TEST_F(AttacksTest, BlocksAreLaidOutBackToBack) {
    EXPECT_EQ(BishopOffset[0], 0);
    EXPECT_EQ(BishopOffset[1], 64);
    EXPECT_EQ(BishopOffset[2], 96);
    EXPECT_EQ(RookOffset[0], 5248);
    EXPECT_EQ(RookOffset[1], 9344);
    EXPECT_EQ(RookOffset[63], 103552);
    EXPECT_EQ(RookOffset[63] + (1 << (64 - RookShift[63])), SliderAttacksSize);
    EXPECT_EQ(64 - BishopShift[D4], 9);
    EXPECT_EQ(64 - BishopShift[C3], 7);
    EXPECT_EQ(64 - BishopShift[B1], 5);
    EXPECT_EQ(64 - RookShift[A1], 12);
    EXPECT_EQ(64 - RookShift[D1], 11);
    EXPECT_EQ(64 - RookShift[D4], 10);
}

// The blocker's own square belongs to the set, whichever side owns the piece, since the lookup
// sees only occupancy. With a4 occupied, the rook on a1 reaches a4 but not a5.
TEST_F(AttacksTest, SliderSetsStopAtTheFirstBlocker) {
    EXPECT_EQ(popcountSoft(rookAttacks(A1, 0)), 14);
    EXPECT_EQ(rookAttacks(A1, 0), (0x0101010101010101ULL | 0xFFULL) & ~squareBit(A1));
    EXPECT_EQ(popcountSoft(bishopAttacks(D4, 0)), 13);
    Bitboard withA4 = rookAttacks(A1, squareBit(A4));
    EXPECT_EQ(withA4 & squares({ A2, A3, A4, A5 }), squares({ A2, A3, A4 }));
    EXPECT_EQ(queenAttacks(D4, squares({ D5, E5, C3 })),
              rookAttacks(D4, squares({ D5 })) | bishopAttacks(D4, squares({ E5, C3 })));
    // A blocker on the edge is included, one beyond the board edge does not wrap.
    EXPECT_EQ(bishopAttacks(H1, 0) & squareBit(A8), squareBit(A8));
    // h1 and a2 have neighbouring bit numbers, 7 and 8, so a step to the right without a file
    // check would land there.
    EXPECT_EQ(rookAttacks(H1, 0) & squareBit(A2), 0u);
}

// got is read when the case array is built inside the test body, after the tables are filled.
struct MaskCase {
    const char* what;
    Bitboard    got;
    Bitboard    want;
};

// Between leaves out both end squares and is empty for adjacent or unaligned ones. Line runs on to
// the board's edges but leaves out the two squares named. The slider masks drop the far edge
// squares, where a blocker cannot change the attack set.
TEST_F(AttacksTest, GeometryMasks) {
    const Bitboard diagonalA1H8 = 0x8040201008040201ULL;
    // clang-format off
    const MaskCase cases[] = {
        { "Between a1 h8",     Between[A1][H8],     diagonalA1H8 & ~squares({ A1, H8 }) },
        { "Between a1 b3",     Between[A1][B3],     0 },
        { "Between a1 a2",     Between[A1][A2],     0 },
        { "Between h1 h8",     Between[H1][H8],     squares({ H2, H3, H4, H5, H6, H7 }) },
        { "Between e4 b7",     Between[E4][B7],     squares({ D5, C6 }) },
        { "Line b2 d4",        Line[B2][D4],        diagonalA1H8 & ~squares({ B2, D4 }) },
        { "Line a1 b3",        Line[A1][B3],        0 },
        { "Line c1 c5",        Line[C1][C5],        (0x0404040404040404ULL) & ~squares({ C1, C5 }) },
        { "PawnAttacks w a2",  PawnAttacks[White][A2], squares({ B3 }) },
        { "PawnAttacks b h7",  PawnAttacks[Black][H7], squares({ G6 }) },
        { "PawnAttacks w e8",  PawnAttacks[White][E8], 0 },
        { "PawnAttacks b e1",  PawnAttacks[Black][E1], 0 },
        { "KnightAttacks a1",  KnightAttacks[A1],   squares({ B3, C2 }) },
        { "KingAttacks h8",    KingAttacks[H8],     squares({ G8, G7, H7 }) },
        { "Above h8",          Above[H8],           0 },
        { "Below e2",          Below[E2],           squares({ E1 }) },
        { "FileAhead d6",      FileAhead[D6],       squares({ D7, D8 }) },
        { "FileBehind d3",     FileBehind[D3],      squares({ D2, D1 }) },
        { "AdjacentAhead a6",  AdjacentAhead[A6],   squares({ B7, B8 }) },
        { "AdjacentBehind h3", AdjacentBehind[H3],  squares({ G2, G1 }) },
        { "RookMask a1",       RookMask[A1],        (0x0001010101010100ULL | 0x7EULL) },
        { "RookMask d1",       RookMask[D1],        0x0008080808080800ULL | 0x76ULL },
        { "BishopMask a1",     BishopMask[A1],      diagonalA1H8 & ~squares({ A1, H8 }) },
    };
    // clang-format on
    for (const MaskCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    int knightMoves = 0;
    for (int s = 0; s < 64; s++) {
        knightMoves += popcountSoft(KnightAttacks[s]);
        // Two knight moves can go out and back, so each square is in its own set.
        EXPECT_TRUE(KnightReach2[s] & squareBit(s)) << s;
        EXPECT_EQ(QueenLines[s], RookLines[s] | BishopLines[s]);
        EXPECT_EQ(popcountSoft(RookLines[s]), 14);
        EXPECT_EQ(popcountSoft(AdjacentFiles[s]), (fileOf(s) == 0 || fileOf(s) == 7) ? 8 : 16);
        for (int t = 0; t < 64; t++) {
            EXPECT_EQ(Between[s][t], Between[t][s]);
            EXPECT_EQ(Between[s][t] & ~Line[s][t], 0u);
        }
    }
    // Each of the 8 knight directions fits from 7 * 6 = 42 squares, and 8 * 42 = 336.
    EXPECT_EQ(knightMoves, 336);
    EXPECT_EQ(popcountSoft(KingZone[A1]), 8);
    // A five by five block without its centre has 24 squares; in the corner a1 only three by three
    // of it remain, which leaves 8.
    EXPECT_EQ(popcountSoft(KingZone[E4]), 24);
    // knights on a1 and a3 both reach c2; a knight on b1 never meets one on a1
    EXPECT_TRUE(KnightReach2[A1] & squareBit(A3));
    // A knight changes square colour with each move, so two knights can share a target only from
    // squares of the same colour.
    EXPECT_FALSE(KnightReach2[A1] & squareBit(B1));
}

struct AttackedCase {
    const char* fen;
    int         square;
    int         byColour;
    bool        attacked;
};

// byColour picks the attackers, whichever side the FEN has to move: the d2 pawn hits e3 with White
// to move, the a1 rook hits a8 with Black to move. The target may be empty or occupied. The false
// rows are near misses, such as b6, a knight's jump from the queen on a4.
TEST_F(AttacksTest, SquareAttackedSeesEveryKindOfAttacker) {
    // clang-format off
    const AttackedCase cases[] = {
        { "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1",   E1, Black, true },    // pawn
        { "4k3/8/8/8/8/8/4p3/4K3 w - - 0 1",   E1, Black, false },   // pawn straight ahead
        { "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1",   E3, White, true },    // white pawn d2 hits e3
        { "4k3/8/8/8/8/5n2/8/4K3 w - - 0 1",   E1, Black, true },    // knight
        { "4k3/8/8/8/8/8/8/R3K3 b - - 0 1",    A8, White, true },    // rook along the file
        { "4k3/8/8/8/8/8/P7/R3K3 b - - 0 1",   A8, White, false },   // rook blocked
        { "4k3/8/8/8/8/8/8/4K1B1 b - - 0 1",   A7, White, true },    // dark bishop g1
        { "4k3/8/8/8/8/8/8/4KB2 b - - 0 1",    A6, White, true },    // bishop f1
        { "4k3/8/8/8/Q7/8/8/4K3 b - - 0 1",    E8, White, true },    // queen diagonal
        { "4k3/8/8/8/Q7/8/8/4K3 b - - 0 1",    H4, White, true },    // queen rank
        { "4k3/8/8/8/Q7/8/8/4K3 b - - 0 1",    B6, White, false },
        { "4k3/8/8/8/8/8/8/4K3 b - - 0 1",     D2, White, true },    // king
        { "4k3/8/8/8/8/8/8/4K3 b - - 0 1",     D3, White, false },
    };
    // clang-format on
    for (const AttackedCase& c : cases) {
        // A rejected FEN ends the test here, since the check below would not be about the position
        // of this row.
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        EXPECT_EQ(squareAttacked(c.square, c.byColour), c.attacked) << c.fen << " square " << c.square;
    }
}

}  // namespace
