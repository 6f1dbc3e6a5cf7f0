// eval/evaluate.cpp: the static evaluation
//
// One body, written once, compiled three times: with the population-count instruction,
// with the portable bit count, and (portable) with a breakdown of the terms for the tool.
// The body and every helper are forced inline, so the popcount copy is compiled entirely
// under that function's target and the delivered program still runs on processors
// without the instruction as long as usePopcount is false.
#include "eval/evaluate.h"
#include <cassert>
#include <cstdlib>
#include "board/attacks.h"
#include "board/core.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/tables.h"

bool usePopcount;
EvalOptions evalOptions;

#define EVAL_INLINE static inline __attribute__((always_inline))

#if defined(__x86_64__)
#define POPCOUNT_TARGET __attribute__((target("popcnt")))
#elif defined(__i386__)
// Every processor with the population count also has SSE2, whose registers hold a whole
// bitboard: the 32-bit copy then keeps the attack maps out of register pairs and spills less.
#define POPCOUNT_TARGET __attribute__((target("popcnt,sse2")))
#else
#define POPCOUNT_TARGET
#endif

// Mobility by the number of reachable squares in the mobility area.
// clang-format off
static const PackedScore KnightMobility[9] = {
    S(-15, -6), S(0, 0), S(5, 2), S(10, 4), S(15, 6), S(20, 8), S(25, 10), S(30, 12), S(35, 14),
};
static const PackedScore BishopMobility[14] = {
    S(-12, -8), S(-6, -4), S(0, 0),   S(3, 2),   S(6, 4),   S(9, 6),   S(12, 8),
    S(15, 10),  S(18, 12), S(21, 14), S(24, 16), S(27, 18), S(30, 20), S(33, 22),
};
static const PackedScore RookMobility[15] = {
    S(-12, -16), S(-6, -8), S(0, 0),   S(3, 4),   S(6, 8),   S(9, 12),  S(12, 16), S(15, 20),
    S(18, 24),   S(21, 28), S(24, 32), S(27, 34), S(30, 38), S(33, 42), S(36, 46),
};
// clang-format on

// By the number of pieces (and the pawns, counted once) that hit the enemy king zone.
static const int KingAttackScale[16]    = { 0, 1, 4, 8, 13, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16 };
static const int CounterAttackScale[16] = { 16, 15, 14, 12, 9, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5 };

// By the number of pieces other than king and pawns in the enemy half.
static const int SpaceBonus[16] = { 0, 0, 5, 15, 30, 50, 70, 100, 130, 160, 190, 220, 250, 280, 310, 340 };

// Passed-pawn dynamics by the pawn's rank counted from its own side.
// clang-format off
static const PackedScore PasserNoOwnBlocker[8] = {
    S(0, 0), S(0, 0), S(0, 0), S(0, 0), S(0, 1), S(1, 4), S(3, 8), S(0, 0),
};
static const PackedScore PasserNoEnemyBlocker[8] = {
    S(0, 0), S(0, 0), S(0, 1), S(1, 3), S(3, 10), S(8, 25), S(15, 45), S(0, 0),
};
static const PackedScore PasserRookInFront[8] = {
    S(0, 0), S(0, 0), S(0, 0), S(0, 2), S(0, 8), S(0, 16), S(0, 20), S(0, 0),
};
static const PackedScore PasserSafePath[8] = {
    S(0, 0), S(0, 0), S(0, 1), S(1, 3), S(5, 10), S(10, 20), S(20, 40), S(0, 0),
};
static const PackedScore PasserVsKnights[8] = {
    S(0, 0), S(0, 1), S(0, 2), S(0, 5), S(0, 10), S(0, 15), S(0, 20), S(0, 0),
};
// clang-format on

constexpr int KnightZoneWeight = 35;
constexpr int BishopZoneWeight = 25;
constexpr int RookZoneWeight   = 30;
constexpr int QueenZoneWeight  = 60;

constexpr PackedScore RookOnKingZone  = S(10, 0);
constexpr PackedScore BishopReach     = S(4, 2);    // per square of the enemy camp
constexpr PackedScore QueenMobility   = S(3, 2);    // per square of the mobility area
constexpr PackedScore RookNoOwnPawn   = S(2, 8);
constexpr PackedScore RookNoPawn      = S(10, 7);   // on top of RookNoOwnPawn
constexpr PackedScore RookOnKingFile  = S(15, 0);   // on top of both
constexpr PackedScore RookOnSeventh   = S(5, 20);
constexpr PackedScore UnstoppablePawn = S(0, 500);
constexpr int         FavorBias       = 5;

// Far beyond any material that play can produce, and well clear of the mate scores, which
// only boards set up with dozens of pieces would otherwise reach.
constexpr int EvalLimit = 20000;

// Squares in the enemy camp that a bishop is credited for reaching, and the ranks of the
// rook-on-the-seventh test, by colour.
static const Bitboard BishopCamp[2]  = { 0x7EFFFF7E3C000000ULL, 0x0000003C7EFFFF7EULL };
static const Bitboard SeventhRank[2] = { Rank7, Rank2 };
static const Bitboard EighthRank[2]  = { Rank8, Rank1 };
static const Bitboard EnemyHalf[2]   = { 0xFFFFFFFF00000000ULL, 0x00000000FFFFFFFFULL };

template <bool Hw>
EVAL_INLINE int bitCount(Bitboard b) {
    if constexpr (Hw) return __builtin_popcountll(b);
    else              return popcountSoft(b);
}

EVAL_INLINE int msb(Bitboard b)                  { return 63 - __builtin_clzll(b); }
EVAL_INLINE int relativeRank(int colour, int sq) { return colour == White ? rankOf(sq) : 7 - rankOf(sq); }
EVAL_INLINE int capAt15(int count)               { return count < 15 ? count : 15; }
EVAL_INLINE int clampScore(int v)                { return v > EvalLimit ? EvalLimit : v < -EvalLimit ? -EvalLimit : v; }
EVAL_INLINE int kingDistance(int a, int b) {
    int df = abs(fileOf(a) - fileOf(b)), dr = abs(rankOf(a) - rankOf(b));
    return df > dr ? df : dr;
}

// What one side's pieces earn, from that side's own point of view. The packed sums are
// kept unsigned so that boards set up with absurd material wrap instead of overflowing.
struct SideTerms {
    uint32_t pieces;       // mobility, outposts, bishop reach, rook files and seventh rank
    int      kingAttack;   // middlegame only
    Bitboard attacks;      // everything the side attacks
    int      attackers;    // count of king-zone attackers
};

// Mobility, outposts, rook files and the attack on the enemy king for colour Us.
template <int Us, bool Hw>
EVAL_INLINE void evaluatePieces(const PawnEntry* pe, Bitboard ownPawnAttacks, Bitboard enemyPawnAttacks,
                                const int kings[2], SideTerms& out) {
    constexpr int Them = Us ^ 1;
    const Bitboard own        = pos->board.bitboards[Us];
    const int      theirKing  = kings[Them];
    const Bitboard zone       = KingAttacks[theirKing];
    const Bitboard mobility   = ~own & ~enemyPawnAttacks;
    const int      ownFiles   = Us == White ? pe->whitePawnFiles : pe->blackPawnFiles;
    const int      theirFiles = Us == White ? pe->blackPawnFiles : pe->whitePawnFiles;

    Bitboard map    = KingAttacks[kings[Us]] | ownPawnAttacks;
    uint32_t sum    = 0;
    int      count  = (ownPawnAttacks & zone) != 0;
    int      weight = 0;

    for (Bitboard b = pos->board.bitboards[WhiteKnight + Us]; b; ) {
        int s = popLsb(b);
        Bitboard a = KnightAttacks[s];
        map |= a;
        if (a & zone) { count++; weight += KnightZoneWeight; }
        if (ownPawnAttacks & squareBit(s)) sum += KnightOutpost[Us][s];
        sum += KnightMobility[bitCount<Hw>(a & mobility)];
    }
    for (Bitboard b = pos->board.bitboards[WhiteLightBishop + Us] | pos->board.bitboards[WhiteDarkBishop + Us]; b; ) {
        int s = popLsb(b);
        Bitboard a = pos->current->attacks[s];
        map |= a;
        if (a & zone) { count++; weight += BishopZoneWeight; }
        sum += BishopMobility[bitCount<Hw>(a & mobility)];
        sum += BishopReach * bitCount<Hw>(a & ~own & BishopCamp[Us]);
    }
    for (Bitboard b = pos->board.bitboards[WhiteRook + Us]; b; ) {
        int s = popLsb(b);
        Bitboard a = pos->current->attacks[s];
        map |= a;
        if (a & zone) { count++; weight += RookZoneWeight; sum += RookOnKingZone; }
        sum += RookMobility[bitCount<Hw>(a & mobility)];
        int f = fileOf(s);
        if (!(ownFiles & (1 << f))) {
            sum += RookNoOwnPawn;
            if (!(theirFiles & (1 << f))) {
                sum += RookNoPawn;
                if (fileOf(theirKing) == f) sum += RookOnKingFile;
            }
        }
        if ((squareBit(s) & SeventhRank[Us])
            && ((squareBit(theirKing) & EighthRank[Us]) || (pos->board.bitboards[WhitePawn + Them] & SeventhRank[Us])))
            sum += RookOnSeventh;
    }
    for (Bitboard b = pos->board.bitboards[WhiteQueen + Us]; b; ) {
        int s = popLsb(b);
        Bitboard a = pos->current->attacks[s];
        map |= a;
        if (a & zone) { count++; weight += QueenZoneWeight; }
        sum += QueenMobility * bitCount<Hw>(a & mobility);
    }

    // A queen turns a badly sheltered king into a target; the Favor option makes the
    // favoured side keener on attacking and warier of being attacked.
    count = capAt15(count);   // only boards set up with more than 15 units reach beyond
    int kingAttack = 0;
    if (pos->board.bitboards[WhiteQueen + Us]) {
        int danger  = Us == White ? pe->blackKingDanger : pe->whiteKingDanger;
        int divisor = 120 - 20 * (Us == White ? evalOptions.favor : -evalOptions.favor);
        kingAttack += danger * (weight + 80) / divisor;
    }
    kingAttack += int(unsigned(KingAttackScale[count] * weight) / 16);   // both factors are non-negative

    out.pieces     = sum;
    out.kingAttack = kingAttack;
    out.attacks    = map;
    out.attackers  = count;
}

// Passed pawns of colour Us, from its own point of view; adds their squares to passers.
template <int Us>
EVAL_INLINE uint32_t evaluatePassers(int passedFiles, Bitboard ownMap, Bitboard theirMap, const int kings[2],
                                     Bitboard& passers) {
    constexpr int Them = Us ^ 1;
    const Bitboard ownPawns    = pos->board.bitboards[WhitePawn + Us];
    const Bitboard own         = pos->board.bitboards[Us];
    const Bitboard their       = pos->board.bitboards[Them];
    const Bitboard theirPieces = their & ~pos->board.bitboards[WhiteKing + Them] & ~pos->board.bitboards[WhitePawn + Them];
    const int      ownKing     = kings[Us];
    const int      theirKing   = kings[Them];

    uint32_t sum = 0;
    for (Bitboard files = Bitboard(passedFiles); files; ) {
        int f = popLsb(files);
        Bitboard onFile = ownPawns & (FileA << f);
        if (!onFile) continue;   // an entry of another structure that shares the 32-bit key
        int s = Us == White ? msb(onFile) : lsb(onFile);
        passers |= squareBit(s);
        int r = relativeRank(Us, s);
        Bitboard path = Us == White ? FileAhead[s] : FileBehind[s];

        if (!theirPieces) {
            // Square rule against a bare king. A king of the pawn's side standing next to
            // the file near promotion takes over the race from the square below it.
            int t = Us == White ? 56 + f : f;
            if (relativeRank(Us, ownKing) >= 6 && ((AdjacentFiles[s] | path) & squareBit(ownKing)))
                t = f + 8 * (rankOf(ownKing) + (Us == White ? -1 : 1));
            int d = kingDistance(theirKing, t) - ((path & squareBit(ownKing)) != 0) - (pos->current->turn == Them);
            if (d > relativeRank(Us, t) - r) sum += UnstoppablePawn;
        } else {
            if (!(path & own))                          sum += PasserNoOwnBlocker[r];
            if (path & pos->board.bitboards[WhiteRook + Us]) sum -= PasserRookInFront[r];
            if (!(path & their))                        sum += PasserNoEnemyBlocker[r];
            if (!(path & theirMap & ~ownMap))           sum += PasserSafePath[r];
            if ((f == 0 || f == 7) && theirPieces == pos->board.bitboards[WhiteKnight + Them])
                sum += PasserVsKnights[r];
        }
    }
    return sum;
}

// Space for the pieces in the enemy half and the Favor bias, middlegame only.
template <bool Hw>
EVAL_INLINE int evaluateSpace() {
    const Board& board = pos->board;
    int space = 0;
    if (evalOptions.spaceEvaluation) {
        Bitboard w = board.bitboards[White] & ~board.bitboards[WhiteKing] & ~board.bitboards[WhitePawn];
        Bitboard b = board.bitboards[Black] & ~board.bitboards[BlackKing] & ~board.bitboards[BlackPawn];
        int sw = SpaceBonus[capAt15(bitCount<Hw>(w & EnemyHalf[White]))];
        int sb = SpaceBonus[capAt15(bitCount<Hw>(b & EnemyHalf[Black]))];
        if (evalOptions.favor >= 0) space += sw;   // a favoured side counts only its own space
        if (evalOptions.favor <= 0) space -= sb;
    }
    return space + FavorBias * evalOptions.favor;
}

template <bool Hw, bool Traced>
EVAL_INLINE void evaluateBody(EvalTrace* trace) {
    const Board& board = pos->board;
    PositionState* st = pos->current;
    if (!Traced && st->evalKey == st->key) return;
    assert(board.bitboards[WhiteKing] && board.bitboards[BlackKing]);
    assert(evalOptions.favor >= -1 && evalOptions.favor <= 1);

    const Bitboard wp = board.bitboards[WhitePawn], bp = board.bitboards[BlackPawn];
    st->whitePawnAttacks = pawnAttacksOf<White>(wp);
    st->blackPawnAttacks = pawnAttacksOf<Black>(bp);

    cells->pawnEntry = pawnEntryFor(st->pawnKey);
    if (!pawnEntryHolds(cells->pawnEntry, st->pawnKey)) evaluatePawns();
    const PawnEntry* pe = cells->pawnEntry;
    uint32_t sum = uint32_t(st->psqScore) + uint32_t(pe->score);

    // Both king squares are read by the piece and passer terms of either colour.
    const int kings[2] = { kingSquare(White), kingSquare(Black) };
    SideTerms w, b;
    evaluatePieces<White, Hw>(pe, st->whitePawnAttacks, st->blackPawnAttacks, kings, w);
    evaluatePieces<Black, Hw>(pe, st->blackPawnAttacks, st->whitePawnAttacks, kings, b);
    sum += w.pieces + uint32_t(w.kingAttack) - b.pieces - uint32_t(b.kingAttack);

    // The passers read both complete attack maps.
    Bitboard passers = 0;
    uint32_t passerSum = evaluatePassers<White>(pe->whitePassedFiles, w.attacks, b.attacks, kings, passers)
                       - evaluatePassers<Black>(pe->blackPassedFiles, b.attacks, w.attacks, kings, passers);
    st->passers = passers;
    sum += passerSum;

    const int space = evaluateSpace<Hw>();
    sum += uint32_t(space);

    st->whiteAttacks = w.attacks;
    st->blackAttacks = b.attacks;

    const int mg = mgOf(PackedScore(sum)), eg = egOf(PackedScore(sum));
    const int32_t index = st->materialIndex;
    const bool    inTable = !(index & MaterialOverflow) && uint32_t(index) < uint32_t(MaterialTableSize);
    int material, phase, blended, scale, result;
    if (inTable) {
        // The side that is ahead keeps only part of its advantage in drawish material, and
        // less still while the enemy queen has pieces aimed at its king.
        const MaterialEntry e = MaterialTable[index];
        phase    = materialPhase(e);
        material = materialScore(e);
        blended  = (mg * phase + eg * (24 - phase)) / 24;
        const int total = material + blended;
        if (total > 0)
            scale = (board.bitboards[BlackQueen] && evalOptions.favor <= 0 ? CounterAttackScale[b.attackers] : 16) * whiteScale(e);
        else
            scale = (board.bitboards[WhiteQueen] && evalOptions.favor >= 0 ? CounterAttackScale[w.attackers] : 16) * blackScale(e);
        result = total * scale / 240;
    } else {
        // More pieces of a kind than the material table covers: count them, unscaled.
        const int wP = bitCount<Hw>(wp), bP = bitCount<Hw>(bp);
        const int wM = bitCount<Hw>(board.bitboards[WhiteKnight] | board.bitboards[WhiteLightBishop]
                                    | board.bitboards[WhiteDarkBishop]);
        const int bM = bitCount<Hw>(board.bitboards[BlackKnight] | board.bitboards[BlackLightBishop]
                                    | board.bitboards[BlackDarkBishop]);
        const int wR = bitCount<Hw>(board.bitboards[WhiteRook]),  bR = bitCount<Hw>(board.bitboards[BlackRook]);
        const int wQ = bitCount<Hw>(board.bitboards[WhiteQueen]), bQ = bitCount<Hw>(board.bitboards[BlackQueen]);
        phase    = wM + bM + 2 * (wR + bR) + 4 * (wQ + bQ);
        blended  = (mg * phase + eg * (phase < 24 ? 24 - phase : 0)) / 24;
        material = 325 * (3 * (wQ - bQ) + wM - bM) + 500 * (wR - bR) + 90 * (wP - bP);
        scale    = 15;
        result   = material + blended;
    }
    result = clampScore(result);

    if (Traced) {
        trace->psq           = st->psqScore;
        trace->pawns         = pe->score;
        trace->pieces[0]     = PackedScore(w.pieces);
        trace->pieces[1]     = PackedScore(b.pieces);
        trace->kingAttack[0] = w.kingAttack;
        trace->kingAttack[1] = b.kingAttack;
        trace->passers       = PackedScore(passerSum);
        trace->space         = space;
        trace->attackers[0]  = w.attackers;
        trace->attackers[1]  = b.attackers;
        trace->overflow      = !inTable;
        trace->material      = material;
        trace->phase         = phase;
        trace->blended       = blended;
        trace->scale         = scale;
        trace->result        = result;
    }

    if (st->turn == Black) { result = -result; blended = -blended; }
    st->positionalScore = int16_t(clampScore(blended));
    st->evalScale       = uint8_t(scale);
    st->score           = int16_t(result);
    st->evalKey         = st->key;
}

POPCOUNT_TARGET void evaluatePopcount()                { evaluateBody<true, false>(nullptr); }
void                 evaluatePortable()                { evaluateBody<false, false>(nullptr); }
void                 evaluateTraced(EvalTrace* trace)  { evaluateBody<false, true>(trace); }
