// board/attacks.cpp: geometry masks and magic slider attack tables
#include "board/attacks.h"
#include <cassert>
#include <cstdlib>
#include <cstring>
#include "board/core.h"

// These tables are filled at run time by initTables and start out as zeros, so a lookup made
// earlier reports no attacks instead of failing. PawnAttacks is indexed by the pawn's own colour
// first, then by its square.
Bitboard KnightAttacks[64], KingAttacks[64], KingZone[64], PawnAttacks[2][64];
// Ahead and above mean towards rank 8 for both colours, so code working for Black has to take the
// Below and Behind tables instead.
Bitboard Above[64], Below[64], FileAhead[64], FileBehind[64];
Bitboard AdjacentFiles[64], AdjacentAhead[64], AdjacentBehind[64];
Bitboard RookLines[64], BishopLines[64], QueenLines[64], RookMask[64], BishopMask[64];
Bitboard KnightReach2[64];
// Both are indexed by two squares and stay empty for a pair that shares no rank, file or diagonal.
// Neither set contains the two squares themselves.
Bitboard Between[64][64], Line[64][64];
int32_t  BishopShift[64], RookShift[64], BishopOffset[64], RookOffset[64];
Bitboard SliderAttacks[SliderAttacksSize];
MagicEntry BishopMagics[64], RookMagics[64];

// Multipliers found offline by a sparse random search (fixed seed), keeping only those
// that send every occupancy subset of a square's mask to its own entry: each block is a
// perfect hash, so no entry of SliderAttacks is left unused or shared.
const Bitboard BishopMagic[64] = {
    0x0048610528020080ULL, 0x00C4100212410004ULL, 0x10510800811201C8ULL, 0x5204042080000088ULL,   // a1-d1
    0x2204106880000002ULL, 0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200A02020ULL,   // e1-h1
    0x1500241990010E00ULL, 0x8001200182020A40ULL, 0x40004101030B0000ULL, 0x8002041042000100ULL,   // a2-d2
    0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020A00ULL, 0x8000088400880520ULL,   // e2-h2
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,   // a3-d3
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,   // e3-h3
    0x0006E080100C3040ULL, 0x0501044A11041800ULL, 0x9020300008004045ULL, 0x0008080000820012ULL,   // a4-d4
    0x1001010083104000ULL, 0x5004030040900080ULL, 0x000400422C012400ULL, 0x0002128698404812ULL,   // e4-h4
    0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL, 0x1010202020180080ULL,   // a5-d5
    0xA010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802A02020000B098ULL,   // e5-h5
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488A00ULL,   // a6-d6
    0x2000081104004040ULL, 0x4C8E029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL,   // e6-h6
    0x0000822802400008ULL, 0x00008A0101600000ULL, 0x3040003412080021ULL, 0x3040290220884800ULL,   // a7-d7
    0x4A1500401041004AULL, 0x8010200282020781ULL, 0x0020203142209091ULL, 0x0070300600902110ULL,   // e7-h7
    0x0040808800B62048ULL, 0x0000810400C44420ULL, 0x00080400440C0441ULL, 0x8340080020840411ULL,   // a8-d8
    0x0000000104208200ULL, 0x0000800810D00080ULL, 0x0400530411080200ULL, 0x0002081204004200ULL,   // e8-h8
};

// Each multiplier fits only its own square and a shift of 64 minus the size of that square's mask.
// Changing how the masks are built therefore calls for new multipliers, because fillBlock stores
// its entries without comparing them.
const Bitboard RookMagic[64] = {
    0x00800011400080A6ULL, 0x004000100120004EULL, 0x1900200010400900ULL, 0x0880100008000480ULL,   // a1-d1
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,   // e1-h1
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,   // a2-d2
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,   // e2-h2
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,   // a3-d3
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,   // e3-h3
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x0025020900201000ULL,   // a4-d4
    0x0442000A00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,   // e4-h4
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,   // a5-d5
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,   // e5-h5
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,   // a6-d6
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,   // e6-h6
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,   // a7-d7
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,   // e7-h7
    0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,   // a8-d8
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x001400810044086AULL,   // e8-h8
};

static void     initMasks();
static void     initPairTables();
static void     initSliderBlocks();
static Bitboard rayWalk(int s, Bitboard occupancy, const int (*steps)[2]);
static void     fillBlock(int s, Bitboard mask, Bitboard magic, int shift, int offset, bool rook);

// Steps as (rank, file) deltas: rook east, west, north, south; bishop north-east,
// north-west, south-west, south-east.
static const int RookSteps[4][2]   = { { 0, 1 }, { 0, -1 }, { 1, 0 }, { -1, 0 } };
static const int BishopSteps[4][2] = { { 1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 } };

// The masks come first: the pair tables read the line sets, and the slider blocks take their sizes
// and occupancy subsets from RookMask and BishopMask.
void initTables() {
    initMasks();
    initPairTables();
    initSliderBlocks();
}

// The two slow versions take any occupancy, edge squares included, and need none of the tables.
// That is why fillBlock can use them to compute the entries of the fast lookup.
Bitboard slowBishopAttacks(int s, Bitboard occupancy) { return rayWalk(s, occupancy, BishopSteps); }
Bitboard slowRookAttacks(int s, Bitboard occupancy)   { return rayWalk(s, occupancy, RookSteps); }

// Looks outwards from the target: if a piece of some kind placed on sq would hit a real piece of
// that kind, that piece also attacks sq. It answers for the current position only and stops at the
// first attacker found, trying the plain table lookups before the sliders.
bool squareAttacked(int sq, int byColour) {
    const Bitboard* bb  = pos->board.bitboards;
    const int       c   = byColour;
    const Bitboard  occ = occupancy();
    // Pawn attacks are not symmetric, so the reverse look needs the other colour's table. A white
    // pawn on e4 attacks d5, and it is the black pawn set of d5 (c4 and e4) that contains e4.
    if (PawnAttacks[c ^ 1][sq] & bb[WhitePawn + c]) return true;
    if (KnightAttacks[sq] & bb[WhiteKnight + c])    return true;
    if (KingAttacks[sq] & bb[WhiteKing + c])        return true;
    Bitboard diagonal = bb[WhiteLightBishop + c] | bb[WhiteDarkBishop + c] | bb[WhiteQueen + c];
    Bitboard straight = bb[WhiteRook + c] | bb[WhiteQueen + c];
    return (bishopAttacks(sq, occ) & diagonal) || (rookAttacks(sq, occ) & straight);
}

// Walks each of the four directions until the board ends or a piece stands in the way. The
// starting square is never tested or added, so it does not matter whether the occupancy includes
// the slider itself.
static Bitboard rayWalk(int s, Bitboard occupancy, const int (*steps)[2]) {
    Bitboard result = 0;
    for (int d = 0; d < 4; d++) {
        int rank = rankOf(s), file = fileOf(s);
        for (;;) {
            rank += steps[d][0];
            file += steps[d][1];
            // Rank and file are tested separately before they are joined into a square number;
            // otherwise a step east from h1 (7) would land on a2 (8).
            if (rank < 0 || rank > 7 || file < 0 || file > 7) break;
            int t = rank * 8 + file;
            result |= squareBit(t);
            // The test follows the insertion, so the first occupied square belongs to the result
            // whatever its colour. A rook on a1 with a piece on d1 gets b1, c1 and d1 along the
            // rank.
            if (occupancy & squareBit(t)) break;
        }
    }
    return result;
}

static void initMasks() {
    for (int s = 0; s < 64; s++) {
        // The loop below only adds bits, so each set has to start empty for a repeated call to
        // give the same tables.
        KnightAttacks[s] = KingAttacks[s] = KingZone[s] = PawnAttacks[0][s] = PawnAttacks[1][s] = 0;
        Above[s] = Below[s] = FileAhead[s] = FileBehind[s] = 0;
        AdjacentFiles[s] = AdjacentAhead[s] = AdjacentBehind[s] = 0;
        RookLines[s] = BishopLines[s] = 0;
        for (int t = 0; t < 64; t++) {
            // Skipping the square itself keeps it out of the king zone and the line sets;
            // initPairTables relies on this to get exact intersections.
            if (t == s) continue;
            const Bitboard bit = squareBit(t);
            const int rankDelta = rankOf(t) - rankOf(s), fileDelta = fileOf(t) - fileOf(s);
            const int dr = abs(rankDelta), df = abs(fileDelta);
            // This is the distance in king moves. The knight test needs it besides the sum of 3,
            // to reject a straight step of three squares.
            const int far = dr > df ? dr : df;
            if (df + dr == 3 && far <= 2)   KnightAttacks[s] |= bit;
            if (far == 1)                   KingAttacks[s] |= bit;
            if (far <= 2)                   KingZone[s] |= bit;
            if (rankDelta == 1 && df == 1)  PawnAttacks[White][s] |= bit;
            if (rankDelta == -1 && df == 1) PawnAttacks[Black][s] |= bit;
            if (t == s + 8)                 Above[s] |= bit;
            if (t == s - 8)                 Below[s] |= bit;
            if (df == 0 && rankDelta > 0)   FileAhead[s] |= bit;
            if (df == 0 && rankDelta < 0)   FileBehind[s] |= bit;
            if (df == 1)                    AdjacentFiles[s] |= bit;
            if (df == 1 && rankDelta > 0)   AdjacentAhead[s] |= bit;
            if (df == 1 && rankDelta < 0)   AdjacentBehind[s] |= bit;
            if (df == 0 || dr == 0)         RookLines[s] |= bit;
            if (df == dr)                   BishopLines[s] |= bit;
        }
    }
    // A second pass is needed because KnightReach2 reads the knight attacks of all squares, which
    // must be complete by then.
    for (int s = 0; s < 64; s++) {
        QueenLines[s] = RookLines[s] | BishopLines[s];
        // A piece on the last square of a ray cannot shorten it, so that square is left out of the
        // mask, which halves the table for each one dropped. An edge the rook itself stands on is
        // kept, since its squares can block: a1 loses only h1 and a8 and keeps 12 squares.
        Bitboard edges = 0;
        if (fileOf(s) != 0) edges |= FileA;
        if (fileOf(s) != 7) edges |= FileH;
        if (rankOf(s) != 0) edges |= Rank1;
        if (rankOf(s) != 7) edges |= Rank8;
        RookMask[s]   = RookLines[s] & ~edges;
        // The whole rim can go here, because a bishop on an edge has no other square of that edge
        // on its diagonals.
        BishopMask[s] = BishopLines[s] & 0x007E7E7E7E7E7E00ULL;
        // Squares two knight moves apart share a square that both attack. The set includes s
        // itself.
        KnightReach2[s] = 0;
        for (int k = 0; k < 64; k++)
            if (KnightAttacks[k] & KnightAttacks[s]) KnightReach2[s] |= squareBit(k);
    }
}

static void initPairTables() {
    memset(Between, 0, sizeof Between);
    memset(Line, 0, sizeof Line);
    for (int s = 0; s < 64; s++) {
        for (Bitboard targets = QueenLines[s]; targets; ) {
            int t = popLsb(targets);
            // The two signs give the step from s towards t: 9 from a1 to d4, which puts b2 and c3
            // in between, and 7 from h1 to a8. The walk below ends only because t comes from
            // QueenLines and so is certain to be met.
            int rankStep = (rankOf(t) > rankOf(s)) - (rankOf(t) < rankOf(s));
            int fileStep = (fileOf(t) > fileOf(s)) - (fileOf(t) < fileOf(s));
            int step = 8 * rankStep + fileStep;
            for (int x = s + step; x != t; x += step) Between[s][t] |= squareBit(x);
            // Intersecting the line sets of both squares leaves just their common line. The
            // crossing lines meet it only at s or t, and each of these is missing from its own
            // set.
            Line[s][t] = (BishopLines[s] & squareBit(t)) ? BishopLines[s] & BishopLines[t]
                                                         : RookLines[s] & RookLines[t];
        }
    }
}

static void initSliderBlocks() {
    // One running offset serves both loops, so the bishop blocks lie first in SliderAttacks and
    // the rook blocks follow without gaps.
    int offset = 0;
    for (int s = 0; s < 64; s++) {
        // The shift keeps as many high bits as the mask has squares. A bishop on a1 has 6 (b2 to
        // g7), so the shift is 58, the block has 64 entries and b1 starts at offset 64.
        BishopShift[s]  = 64 - popcountSoft(BishopMask[s]);
        assert(BishopShift[s] >= 32);   // magicIndex reads the high word only
        BishopOffset[s] = offset;
        fillBlock(s, BishopMask[s], BishopMagic[s], BishopShift[s], offset, false);
        offset += 1 << (64 - BishopShift[s]);
    }
    for (int s = 0; s < 64; s++) {
        RookShift[s]  = 64 - popcountSoft(RookMask[s]);
        assert(RookShift[s] >= 32);
        RookOffset[s] = offset;
        fillBlock(s, RookMask[s], RookMagic[s], RookShift[s], offset, true);
        offset += 1 << (64 - RookShift[s]);
    }
    // The blocks must add up to exactly the declared size of the array.
    assert(offset == SliderAttacksSize);
    for (int s = 0; s < 64; s++) {
        // Gathers what one lookup needs in a single entry, with the offset already turned into a
        // pointer to the square's block.
        BishopMagics[s] = { BishopMask[s], BishopMagic[s], SliderAttacks + BishopOffset[s], BishopShift[s] };
        RookMagics[s]   = { RookMask[s],   RookMagic[s],   SliderAttacks + RookOffset[s],   RookShift[s] };
    }
}

// Every subset of the mask, in the order of the binary counter over its squares taken
// lowest first.
static void fillBlock(int s, Bitboard mask, Bitboard magic, int shift, int offset, bool rook) {
    // Twelve is the largest mask, that of a rook in a corner; a bishop's has at most 9 squares.
    int maskSquares[12];
    int n = 0;
    for (Bitboard b = mask; b; ) maskSquares[n++] = popLsb(b);
    // Bit j of k decides whether the j-th mask square is occupied. For a rook on a1, k = 5
    // occupies b1 and d1, and the attack set is b1 with a2 to a8.
    for (int k = 0; k < (1 << n); k++) {
        Bitboard occ = 0;
        for (int j = 0; j < n; j++)
            if (k & (1 << j)) occ |= squareBit(maskSquares[j]);
        Bitboard attackSet = rook ? slowRookAttacks(s, occ) : slowBishopAttacks(s, occ);
        // With a shift of 64 - n the index stays below 2^n, inside this square's block. A lookup
        // has to apply the same mask, multiplier and shift to find the entry again.
        SliderAttacks[offset + int((occ * magic) >> shift)] = attackSet;
    }
}
