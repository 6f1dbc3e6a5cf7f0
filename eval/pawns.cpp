// eval/pawns.cpp: pawn weaknesses, passed pawns and king shelter, cached by pawn key
#include "eval/pawns.h"
#include <cassert>
#include <cstdlib>
#include "board/attacks.h"
#include "board/core.h"

// Weights by the pawn's rank counted from its own side (rank 2 = 1 ... rank 7 = 6).
static const PackedScore IsolatedPenalty[8] = {
    S(0, 0), S(2, 3), S(4, 4), S(6, 5), S(7, 5), S(8, 6), S(8, 6), S(0, 0) };
static const PackedScore UnprotectedPenalty[8] = {
    S(0, 0), S(2, 3), S(4, 4), S(6, 5), S(7, 5), S(8, 6), S(0, 0), S(0, 0) };
static const PackedScore BackwardPenalty[8] = {
    S(0, 0), S(0, 0), S(2, 2), S(3, 2), S(4, 3), S(4, 3), S(4, 3), S(0, 0) };
static const PackedScore WeakStopPenalty[8] = {
    S(0, 0), S(15, 10), S(10, 7), S(7, 5), S(7, 5), S(10, 7), S(0, 0), S(0, 0) };
static const PackedScore WeakStopOpenPenalty[8] = {
    S(0, 0), S(15, 0), S(12, 0), S(10, 0), S(8, 0), S(6, 0), S(0, 0), S(0, 0) };
static const PackedScore PassedBonus[8] = {
    S(0, 0), S(1, 3), S(4, 5), S(10, 10), S(25, 20), S(60, 40), S(90, 60), S(0, 0) };
static const PackedScore PasserOwnKingWeight[8] = {
    S(0, 0), S(0, 0), S(0, 1), S(0, 3), S(0, 7), S(0, 12), S(0, 20), S(0, 0) };
static const PackedScore PasserOppKingWeight[8] = {
    S(0, 0), S(0, 1), S(0, 2), S(0, 6), S(0, 14), S(0, 24), S(0, 40), S(0, 0) };
static const PackedScore PasserProtectedBonus[8] = {
    S(0, 0), S(0, 0), S(0, 2), S(2, 3), S(3, 5), S(6, 10), S(12, 20), S(0, 0) };

// Shelter by the rearmost own pawn of each shelter file, indexed by file role then rank.
enum { NoShelterFile, OuterFile, KingFile, InnerFile };
// clang-format off
static const int ShelterWeight[4][8] = {
    { 0,  0,  0,  0, 0, 0, 0, 0 },
    { 0, 24, 13, 11, 6, 3, 1, 0 },   // outer file, towards the board edge
    { 0, 36, 25, 16, 9, 4, 1, 0 },   // the king's own file
    { 0, 48, 33, 21, 12, 5, 1, 0 },  // inner file, towards the centre
};
// clang-format on
static const int StormPenalty[8] = { 0, 0, 0, 6, 10, 13, 15, 0 };

static const PackedScore DoubledPenalty  = S(5, 7);
static const PackedScore BackRankCovered = S(7, 15);

// The king a side's shelter and the opponent's storm are judged against.
struct KingShelter {
    int     square;
    int     relativeRank;   // counted from the king's own side
    uint8_t role[8];        // file role by file
    int     value;          // starts negative; each sheltering pawn raises it, storms lower it
};

static KingShelter shelterOf(int square, int colour);
template <int Us>
static PackedScore evaluateSide(KingShelter kings[2], uint8_t& pawnFiles, uint8_t& passedFiles);

static KingShelter shelterOf(int square, int colour) {
    KingShelter k = {};
    int f = fileOf(square);
    k.square = square;
    k.relativeRank = colour == White ? rankOf(square) : 7 - rankOf(square);
    k.role[f] = KingFile;
    if (f == 0 || f == 7) {
        // An edge king has no outer file and needs less cover.
        k.role[f == 0 ? 1 : 6] = InnerFile;
        k.value = -84;
    } else {
        int towardsEdge = f <= 3 ? -1 : +1;
        k.role[f + towardsEdge] = OuterFile;
        k.role[f - towardsEdge] = InnerFile;
        k.value = -108;
    }
    return k;
}

// Every term of side Us's pawns, from Us's point of view. Updates Us's shelter value and
// the opponent's (storm), and the file sets of Us. The two colours differ only in
// direction, so the masks are picked once: "ahead" is towards the opponent.
template <int Us>
static PackedScore evaluateSide(KingShelter kings[2], uint8_t& pawnFiles, uint8_t& passedFiles) {
    const Board& board = pos->board;
    constexpr int Them = Us ^ 1;
    constexpr int Up   = Us == White ? 8 : -8;
    const Bitboard* fileAhead     = Us == White ? FileAhead : FileBehind;
    const Bitboard* fileBehind    = Us == White ? FileBehind : FileAhead;
    const Bitboard* adjacentAhead = Us == White ? AdjacentAhead : AdjacentBehind;
    const Bitboard* adjacentBehind = Us == White ? AdjacentBehind : AdjacentAhead;

    const Bitboard own = board.bitboards[WhitePawn + Us], their = board.bitboards[WhitePawn + Them];
    const Bitboard all = own | their;
    KingShelter& ownKing = kings[Us];
    KingShelter& oppKing = kings[Them];
    PackedScore score = 0;
    // The file sets are gathered here and stored once: byte stores through the caller's
    // references may alias anything, which would force every other term back to memory.
    uint8_t files = 0, passed = 0;

    for (Bitboard b = own; b; ) {
        int s = popLsb(b);
        int f = fileOf(s);
        int r = Us == White ? rankOf(s) : 7 - rankOf(s);
        assert(r >= 1 && r <= 6);
        int stop = s + Up;

        files |= uint8_t(1 << f);

        if (!(AdjacentFiles[s] & own)) score -= IsolatedPenalty[r];

        if (fileBehind[s] & own)
            score -= DoubledPenalty;
        else if (r > ownKing.relativeRank)
            ownKing.value += ShelterWeight[ownKing.role[f]][r];

        // An advancing pawn on a shelter file opens lines; more so while nothing stops it.
        if (oppKing.role[f] != NoShelterFile) {
            oppKing.value -= StormPenalty[r];
            if (!(squareBit(stop) & all)) oppKing.value -= StormPenalty[r];
        }

        bool defended = (PawnAttacks[Them][s] & own) != 0;

        if (fileAhead[s] & own) {
            score -= DoubledPenalty;
        } else if (!((fileAhead[s] | adjacentAhead[s]) & their)) {
            // Passed. Count each king's distance to the square in front of the pawn in file
            // steps plus the ranks it still has to climb, seen from Us's side, to get level
            // with that square.
            int ownRank = ownKing.relativeRank;
            int oppRank = Us == White ? rankOf(oppKing.square) : 7 - rankOf(oppKing.square);
            int ownDist = abs(f - fileOf(ownKing.square)) + (r + 1 > ownRank ? r + 1 - ownRank : 0);
            int oppDist = abs(f - fileOf(oppKing.square)) + (r + 1 > oppRank ? r + 1 - oppRank : 0);
            score += PassedBonus[r];
            score += oppDist * PasserOppKingWeight[r] - ownDist * PasserOwnKingWeight[r];
            if (defended) score += PasserProtectedBonus[r];
            passed |= uint8_t(1 << f);
        }

        if (!defended) {
            score -= UnprotectedPenalty[r];

            // Backward: no neighbour behind it can come up to defend it, because every one
            // of them is blocked by some pawn before reaching its rank.
            bool backward = true;
            for (Bitboard n = adjacentBehind[s] & own; n; ) {
                int p = popLsb(n);
                if (!(fileAhead[p] & adjacentBehind[s] & all)) { backward = false; break; }
            }
            if (backward) score -= BackwardPenalty[r];

            // The square in front is a hole the opponent can occupy or control.
            bool stopBlocked  = (squareBit(stop) & all) != 0;
            bool stopAttacked = (PawnAttacks[Us][stop] & their) && !(PawnAttacks[Them][stop] & own);
            if (stopBlocked || stopAttacked) {
                score -= WeakStopPenalty[r];
                if (!(fileAhead[s] & all)) score -= WeakStopOpenPenalty[r];
            }
        }
    }
    pawnFiles   = files;
    passedFiles = passed;
    return score;
}

void evaluatePawns() {
    const Board& board = pos->board;
    assert(board.bitboards[WhiteKing] && board.bitboards[BlackKing]);
    assert(cells->pawnEntry == pawnEntryFor(pos->current->pawnKey));
    const Bitboard pawns = board.bitboards[WhitePawn] | board.bitboards[BlackPawn];
    KingShelter kings[2] = { shelterOf(kingSquare(White), White), shelterOf(kingSquare(Black), Black) };
    PawnEntry& e = *cells->pawnEntry;

    // A king on its back rank hemmed in by pawns on every square beside it on the next
    // rank has no flight square from a back-rank check.
    PackedScore score = 0;
    Bitboard wkFront = KingAttacks[kings[White].square] & Rank2;
    Bitboard bkFront = KingAttacks[kings[Black].square] & Rank7;
    if (kings[White].relativeRank == 0 && (wkFront & pawns) == wkFront) score -= BackRankCovered;
    if (kings[Black].relativeRank == 0 && (bkFront & pawns) == bkFront) score += BackRankCovered;

    e.whitePawnFiles = e.blackPawnFiles = 0;
    e.whitePassedFiles = e.blackPassedFiles = 0;
    score += evaluateSide<White>(kings, e.whitePawnFiles, e.whitePassedFiles);
    score -= evaluateSide<Black>(kings, e.blackPawnFiles, e.blackPassedFiles);

    e.key = uint32_t(pos->current->pawnKey);
    e.score = score;
    e.whiteKingDanger = uint16_t(-kings[White].value);
    e.blackKingDanger = uint16_t(-kings[Black].value);
}
