// board/movegen.cpp: captures, quiet moves, check evasions and quiet checks
//
// Every generator is written once over the side to move. The sort key of an entry sits above the
// move code; most keys are 4 * victim + bonus, and Black's bonus is White's plus 4, which makes the
// victim term colour-neutral because White's piece codes are even. Loops run from the lowest
// square upwards, piece by piece and destination by destination, so the emission order is fixed.
#include "board/movegen.h"
#include <initializer_list>
#include "board/attacks.h"
#include "board/castling.h"
#include "board/history.h"
#include "board/core.h"

// Indexed by colour: the ranks a pawn of that colour starts on, reaches with its first single
// push, promotes from, and pushes from without promoting (ranks 2 to 6 in its own direction).
constexpr Bitboard PawnStartRank[2]    = { Rank2, Rank7 };
constexpr Bitboard PawnThirdRank[2]    = { Rank3, Rank6 };
constexpr Bitboard PawnSeventhRank[2]  = { Rank7, Rank2 };
constexpr Bitboard PawnPlainRanks[2]   = { 0x0000FFFFFFFFFF00ULL, 0x00FFFFFFFFFF0000ULL };
constexpr Bitboard PromotionRank[2]    = { Rank8, Rank1 };
constexpr int      PawnStep[2]         = { 8, -8 };

static inline ScoredMove* emit(ScoredMove* out, int from, int to, int flags, int key) {
    *out = ScoredMove(makeMoveCode(from, to, flags) | (key << 16));
    return out + 1;
}

static inline ScoredMove* emitAll(ScoredMove* out, int from, Bitboard dests, int bonus) {
    for (Bitboard b = dests; b; ) {
        int to = popLsb(b);
        out = emit(out, from, to, 0, 4 * pos->board.squares[to] + bonus);
    }
    return out;
}

static inline ScoredMove* emitQuiet(ScoredMove* out, int from, Bitboard dests) {
    int piece = pos->board.squares[from];
    for (Bitboard b = dests; b; ) {
        int to = popLsb(b);
        out = emit(out, from, to, 0, historyKey(piece, to));
    }
    return out;
}

template <int Us> static inline Bitboard pawnPush(Bitboard pawns) {
    return Us == White ? pawns << 8 : pawns >> 8;
}

static inline Bitboard ownAttacks(const PositionState* st, int us)   { return attacksBy(st, us); }
static inline Bitboard enemyAttacks(const PositionState* st, int us) { return attacksBy(st, us ^ 1); }

// Evasion and check keys tell the bishops apart by square colour; both codes share the other rows.
static inline int sliderBonus(int piece) {
    switch (piece & ~1) {
    case WhiteLightBishop: return 3;
    case WhiteDarkBishop:  return 2;
    case WhiteRook:        return 1;
    default:               return 0;   // queen
    }
}

template <int Us>
static ScoredMove* captures(Bitboard targets, ScoredMove* out) {
    const Board& board = pos->board;
    constexpr int Them = Us ^ 1;
    constexpr int Bonus = Us == White ? 0 : 4;
    const PositionState* st = pos->current;
    const Bitboard pawns = board.bitboards[WhitePawn + Us];

    // En passant comes first and ignores targets: the pawn on the higher file, then the lower one.
    if (int ep = st->epSquare) {
        int fromHigh = ep - PawnStep[Us] + 1, fromLow = ep - PawnStep[Us] - 1;
        if (fileOf(ep) != 7 && (pawns & squareBit(fromHigh))) out = emit(out, fromHigh, ep, MoveEnPassant, 17);
        if (fileOf(ep) != 0 && (pawns & squareBit(fromLow)))  out = emit(out, fromLow,  ep, MoveEnPassant, 17);
    }

    // No piece can capture a target the side does not attack, so the whole block is skipped then.
    if (targets & ownAttacks(st, Us)) {
        Bitboard plain = pawns & PawnPlainRanks[Us];
        for (Bitboard b = pawnAttacksWest<Us>(plain) & targets; b; ) {
            int to = popLsb(b);
            out = emit(out, to - PawnStep[Us] + 1, to, 0, 4 * board.squares[to] + 5 + Bonus);
        }
        for (Bitboard b = pawnAttacksEast<Us>(plain) & targets; b; ) {
            int to = popLsb(b);
            out = emit(out, to - PawnStep[Us] - 1, to, 0, 4 * board.squares[to] + 5 + Bonus);
        }
        for (Bitboard b = board.bitboards[WhiteKnight + Us]; b; ) {
            int from = popLsb(b);
            out = emitAll(out, from, KnightAttacks[from] & targets, 4 + Bonus);
        }
        for (Bitboard b = board.bitboards[WhiteLightBishop + Us] | board.bitboards[WhiteDarkBishop + Us]; b; ) {
            int from = popLsb(b);
            out = emitAll(out, from, st->attacks[from] & targets, 3 + Bonus);
        }
        int ksq = kingSquare(Us);
        out = emitAll(out, ksq, KingAttacks[ksq] & targets & ~enemyAttacks(st, Us), 2 + Bonus);
        for (Bitboard b = board.bitboards[WhiteRook + Us]; b; ) {
            int from = popLsb(b);
            out = emitAll(out, from, st->attacks[from] & targets, 1 + Bonus);
        }
        for (Bitboard b = board.bitboards[WhiteQueen + Us]; b; ) {
            int from = popLsb(b);
            out = emitAll(out, from, st->attacks[from] & targets, Bonus);
        }
    }

    // Queen promotions, pushes and captures alike, whatever the targets.
    const Bitboard enemies = board.bitboards[Them];
    for (Bitboard b = pawns & PawnSeventhRank[Us]; b; ) {
        int from = popLsb(b), ahead = from + PawnStep[Us];
        if (!board.squares[ahead]) out = emit(out, from, ahead, MovePromoQueen, 11);
        // White takes towards the a-file first, Black towards the h-file first.
        for (int k = 0, dir = Us == White ? -1 : 1; k < 2; ++k, dir = -dir) {
            if (fileOf(from) == (dir < 0 ? 0 : 7)) continue;
            int to = ahead + dir;
            if (enemies & squareBit(to)) out = emit(out, from, to, MovePromoQueen, 4 * board.squares[to] + 6 + Bonus);
        }
    }
    *out = 0;
    return out;
}

template <int Us>
static ScoredMove* quiets(ScoredMove* out) {
    const Board& board = pos->board;
    const PositionState* st = pos->current;
    const Bitboard occ = occupancy(), empty = ~occ, danger = enemyAttacks(st, Us);
    const int king = WhiteKing + Us;

    // Castling, short before long, by the game's rules. The king's own square is not tested:
    // this generator is never used in check.
    for (const int index : { shortCastleIndex(Us), longCastleIndex(Us) }) {
        const CastleRule& rule = pos->castleRules[index];
        if ((st->castleRights & castleRightOf(index)) && !(occ & rule.mustBeEmpty) && !(danger & rule.kingPath))
            out = emit(out, rule.kingFrom, rule.kingTo, MoveCastle, historyKey(king, rule.kingTo));
    }

    // Pawn pushes by destination; a pawn's double push comes before its single push.
    const int pawn = WhitePawn + Us;
    for (Bitboard b = pawnPush<Us>(board.bitboards[pawn] & PawnPlainRanks[Us]) & empty; b; ) {
        int to = popLsb(b), from = to - PawnStep[Us], jump = to + PawnStep[Us];
        if ((squareBit(to) & PawnThirdRank[Us]) && !board.squares[jump])
            out = emit(out, from, jump, 0, historyKey(pawn, jump));
        out = emit(out, from, to, 0, historyKey(pawn, to));
    }

    for (Bitboard b = board.bitboards[WhiteKnight + Us]; b; ) {
        int from = popLsb(b);
        out = emitQuiet(out, from, KnightAttacks[from] & empty);
    }
    for (Bitboard b = board.bitboards[WhiteLightBishop + Us] | board.bitboards[WhiteDarkBishop + Us]
                    | board.bitboards[WhiteRook + Us] | board.bitboards[WhiteQueen + Us]; b; ) {
        int from = popLsb(b);
        out = emitQuiet(out, from, st->attacks[from] & empty);
    }
    int ksq = kingSquare(Us);
    out = emitQuiet(out, ksq, KingAttacks[ksq] & empty & ~danger);
    *out = 0;
    return out;
}

template <int Us>
static ScoredMove* evasions(ScoredMove* out) {
    const Board& board = pos->board;
    constexpr int Them = Us ^ 1;
    constexpr int Bonus = Us == White ? 0 : 4;
    const PositionState* st = pos->current;
    const int ksq = kingSquare(Us);
    const Bitboard pawns = board.bitboards[WhitePawn + Us];

    Bitboard checkers = (PawnAttacks[Us][ksq] & board.bitboards[WhitePawn + Them])
                      | (KnightAttacks[ksq] & board.bitboards[WhiteKnight + Them]);
    const Bitboard queens = board.bitboards[WhiteQueen + Them];
    Bitboard lines = ((board.bitboards[WhiteLightBishop + Them] | board.bitboards[WhiteDarkBishop + Them] | queens)
                      & BishopLines[ksq])
                   | ((board.bitboards[WhiteRook + Them] | queens) & RookLines[ksq]);
    for (Bitboard b = lines; b; ) {
        int s = popLsb(b);
        if (st->attacks[s] & squareBit(ksq)) checkers |= squareBit(s);
    }
    if (!checkers) { *out = 0; return out; }   // not in check: nothing to evade

    // The attack map does not mark the squares behind the king on a checking line, because the
    // king itself blocks the ray there: take them out by hand for up to two sliding checkers.
    Bitboard kingDests = KingAttacks[ksq] & ~enemyAttacks(st, Us) & ~board.bitboards[Us];
    const int x = lsb(checkers);
    if (board.squares[x] >= WhiteLightBishop && board.squares[x] < WhiteKing) kingDests &= ~Line[ksq][x];
    if (several(checkers)) {
        int y = lsb(checkers & (checkers - 1));
        if (board.squares[y] >= WhiteLightBishop && board.squares[y] < WhiteKing) kingDests &= ~Line[ksq][y];
        out = emitAll(out, ksq, kingDests, 2 + Bonus);
        *out = 0;
        return out;
    }

    // Single check. Only the pawn that has just jumped can be taken en passant, and only when it
    // is the checker itself.
    const int ep = st->epSquare;
    if (ep && ep == x + PawnStep[Us])
        for (Bitboard b = PawnAttacks[Them][ep] & pawns; b; ) out = emit(out, popLsb(b), ep, MoveEnPassant, 17);

    const int promoteOnX = (squareBit(x) & PromotionRank[Us]) ? MovePromoQueen : 0;
    for (Bitboard b = PawnAttacks[Them][x] & pawns; b; )
        out = emit(out, popLsb(b), x, promoteOnX, 4 * board.squares[x] + 5 + Bonus);

    out = emitAll(out, ksq, kingDests, 2 + Bonus);

    // Blocks on the squares between king and checker (none for a pawn or a knight).
    const Bitboard between = Between[ksq][x];
    const Bitboard blockers = Us == White ? between >> 8 : between << 8;
    for (Bitboard b = blockers & pawns; b; ) {
        int from = popLsb(b);
        int flags = (squareBit(from) & PawnSeventhRank[Us]) ? MovePromoQueen : 0;
        out = emit(out, from, from + PawnStep[Us], flags, 5 + Bonus);
    }
    const Bitboard empty = ~occupancy();
    const Bitboard jumpers = Us == White ? (empty >> 8) & (between >> 16) : (empty << 8) & (between << 16);
    for (Bitboard b = jumpers & pawns & PawnStartRank[Us]; b; ) {
        int from = popLsb(b);
        out = emit(out, from, from + 2 * PawnStep[Us], 0, 5 + Bonus);
    }

    const Bitboard stops = between | squareBit(x);
    for (Bitboard b = board.bitboards[WhiteKnight + Us]; b; ) {
        int from = popLsb(b);
        out = emitAll(out, from, KnightAttacks[from] & stops, 4 + Bonus);
    }
    for (Bitboard b = board.bitboards[WhiteLightBishop + Us] | board.bitboards[WhiteDarkBishop + Us]
                    | board.bitboards[WhiteRook + Us] | board.bitboards[WhiteQueen + Us]; b; ) {
        int from = popLsb(b);
        out = emitAll(out, from, st->attacks[from] & stops, sliderBonus(board.squares[from]) + Bonus);
    }
    *out = 0;
    return out;
}

// True when a slider of the set standing on the line through ksq and s attacks s from behind.
static inline bool sliderBehind(Bitboard sliders, int ksq, int s) {
    for (Bitboard b = sliders & Line[ksq][s]; b; )
        if (pos->current->attacks[popLsb(b)] & squareBit(s)) return true;
    return false;
}

template <int Us>
static ScoredMove* checks(Bitboard targets, ScoredMove* out) {
    const Board& board = pos->board;
    constexpr int Them = Us ^ 1;
    constexpr int Bonus = Us == White ? 0 : 4;
    PositionState* st = pos->current;
    const int ksq = kingSquare(Them);
    const Bitboard occ = occupancy(), empty = ~occ, reach = empty | targets;
    const Bitboard pawns   = board.bitboards[WhitePawn + Us] & PawnPlainRanks[Us];
    const Bitboard knights = board.bitboards[WhiteKnight + Us];
    const Bitboard bishops = board.bitboards[WhiteLightBishop + Us] | board.bitboards[WhiteDarkBishop + Us];
    const Bitboard rooks   = board.bitboards[WhiteRook + Us];
    const Bitboard queens  = board.bitboards[WhiteQueen + Us];
    // The king's lines serve both the discovered and the direct checks; the occupancy is the same.
    const Bitboard kingDiagonals = bishopAttacks(ksq, occ), kingLines = rookAttacks(ksq, occ);
    Bitboard discoverers = 0;

    // Discovered checks along diagonals: pawns, knights and rooks in front of an own bishop or queen.
    for (Bitboard b = kingDiagonals & (pawns | rooks | knights); b; ) {
        int s = popLsb(b);
        if (!sliderBehind(bishops | queens, ksq, s)) continue;
        discoverers |= squareBit(s);
        int piece = board.squares[s];
        if (piece == WhitePawn + Us) {
            int ahead = s + PawnStep[Us];
            if (!board.squares[ahead]) out = emit(out, s, ahead, 0, 110);
            out = emitAll(out, s, PawnAttacks[Us][s] & ~Line[ksq][s] & targets, 105 + Bonus);
        } else if (piece == WhiteKnight + Us)
            out = emitAll(out, s, KnightAttacks[s] & reach, 104 + Bonus);
        else
            out = emitAll(out, s, st->attacks[s] & reach, 101 + Bonus);
    }

    // Discovered checks along ranks and files: pawns, knights and bishops in front of a rook or queen.
    // A pawn on the king's file keeps blocking when it pushes.
    for (Bitboard b = kingLines & (pawns | bishops | knights); b; ) {
        int s = popLsb(b);
        if (!sliderBehind(rooks | queens, ksq, s)) continue;
        discoverers |= squareBit(s);
        int piece = board.squares[s];
        if (piece == WhitePawn + Us) {
            int ahead = s + PawnStep[Us];
            if (rankOf(s) == rankOf(ksq) && !board.squares[ahead]) out = emit(out, s, ahead, 0, 110);
            out = emitAll(out, s, PawnAttacks[Us][s] & targets, 105 + Bonus);
        } else if (piece == WhiteKnight + Us)
            out = emitAll(out, s, KnightAttacks[s] & reach, 104 + Bonus);
        else
            out = emitAll(out, s, st->attacks[s] & reach, 103 + Bonus);
    }
    st->discoverers = discoverers;

    // Direct checks by the other pieces, to squares no enemy pawn guards. Here Black's knight and
    // pawn-capture bonuses are White's plus 5.
    const Bitboard safe = reach & ~(Us == White ? st->blackPawnAttacks : st->whitePawnAttacks);
    constexpr int LeaperBonus = Us == White ? 0 : 5;
    for (Bitboard b = knights & KnightReach2[ksq] & ~discoverers; b; ) {
        int from = popLsb(b);
        out = emitAll(out, from, KnightAttacks[from] & safe & KnightAttacks[ksq], 4 + LeaperBonus);
    }
    for (Bitboard b = pawns & KingZone[ksq] & ~discoverers; b; ) {
        int from = popLsb(b), ahead = from + PawnStep[Us];
        out = emitAll(out, from, PawnAttacks[Us][from] & PawnAttacks[Them][ksq] & targets, 5 + LeaperBonus);
        if (!board.squares[ahead] && (PawnAttacks[Us][ahead] & squareBit(ksq))) out = emit(out, from, ahead, 0, 10);
    }
    const Bitboard kingColourBishops =
        board.bitboards[((fileOf(ksq) + rankOf(ksq)) & 1 ? WhiteLightBishop : WhiteDarkBishop) + Us];
    const Bitboard diagonalChecks = kingDiagonals & safe;
    for (Bitboard b = (kingColourBishops | queens) & ~discoverers; b; ) {
        int from = popLsb(b);
        out = emitAll(out, from, st->attacks[from] & diagonalChecks, sliderBonus(board.squares[from]) + Bonus);
    }
    const Bitboard straightChecks = kingLines & safe;
    for (Bitboard b = (rooks | queens) & ~discoverers; b; ) {
        int from = popLsb(b);
        out = emitAll(out, from, st->attacks[from] & straightChecks, sliderBonus(board.squares[from]) + Bonus);
    }
    *out = 0;
    return out;
}

ScoredMove* generateCaptures(Bitboard targets, ScoredMove* out) {
    return pos->current->turn == White ? captures<White>(targets, out) : captures<Black>(targets, out);
}

ScoredMove* generateQuiets(ScoredMove* out) {
    return pos->current->turn == White ? quiets<White>(out) : quiets<Black>(out);
}

// The enemy king is no capture target: a legal position never leaves it attacked.
ScoredMove* generateAllMoves(ScoredMove* out) {
    const Board& board = pos->board;
    const int us = pos->current->turn;
    if (attacksBy(pos->current, us ^ 1) & board.bitboards[WhiteKing + us]) return generateEvasions(out);
    return generateQuiets(generateCaptures(board.bitboards[us ^ 1] & ~board.bitboards[WhiteKing + (us ^ 1)], out));
}

ScoredMove* generateEvasions(ScoredMove* out) {
    return pos->current->turn == White ? evasions<White>(out) : evasions<Black>(out);
}

ScoredMove* generateChecks(Bitboard targets, ScoredMove* out) {
    return pos->current->turn == White ? checks<White>(targets, out) : checks<Black>(targets, out);
}

// The lists are generated under attack maps that allow everything the real maps could allow:
// nothing attacked by the enemy, everything by the own side. Each real list is a subset, so the
// counts bound what the search can ever see in this position. The scratch list holds the worst
// board the set-up can accept (64 pieces of at most 27 moves each, twice).
bool moveListsFit() {
    static ScoredMove scratch[2 * 64 * 28 + 16];
    PositionState* st = pos->current;
    const Bitboard saved[5] = { st->whiteAttacks, st->blackAttacks, st->whitePawnAttacks,
                                st->blackPawnAttacks, st->discoverers };
    if (st->turn == White) st->whiteAttacks = ~Bitboard(0), st->blackAttacks = 0;
    else                   st->blackAttacks = ~Bitboard(0), st->whiteAttacks = 0;
    st->whitePawnAttacks = st->blackPawnAttacks = 0;

    const Bitboard enemies = pos->board.bitboards[st->turn ^ 1];
    const long limit = MaxMoves - 1;
    ScoredMove* end = generateCaptures(enemies, scratch);
    bool fits = generateQuiets(end) - scratch <= limit;
    fits = fits && generateChecks(enemies, end) - scratch <= limit;
    fits = fits && generateEvasions(scratch) - scratch <= limit;

    st->whiteAttacks = saved[0], st->blackAttacks = saved[1];
    st->whitePawnAttacks = saved[2], st->blackPawnAttacks = saved[3], st->discoverers = saved[4];
    return fits;
}
