// board/movecheck.cpp: validity of moves from outside the generators, gives-check, exchange test
#include "board/movecheck.h"
#include "board/attackmaps.h"
#include "board/attacks.h"
#include "board/castling.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/core.h"

const int SeeValue[16] = { 0, 0, 1, 1, 3, 3, 3, 3, 3, 3, 5, 5, 10, 10, 1000, 1000 };

static bool promotionFlagsFit(Move move, int to);
static bool castlingIsOpen(int colour, int from, int to);

// A foreign move (hash move, killer, stored variation) may come from another position, or be any
// 16-bit pattern after a hash collision: everything makeMove relies on is checked here, so that
// a move that passes cannot corrupt the board.
bool moveIsValid(Move move) {
    const Board& board = pos->board;
    const PositionState* st = pos->current;
    const int from = moveFrom(move), to = moveTo(move), flags = moveFlags(move);
    const int piece = board.squares[from], victim = board.squares[to], us = st->turn;
    const Bitboard toBit = squareBit(to);

    if (!piece || (piece & 1) != us) return false;
    // Before the test of the destination: in Chess960 the king may land on its own rook.
    if (flags == MoveCastle) return piece >= WhiteKing && castlingIsOpen(us, from, to);
    if (piece >= WhiteLightBishop && piece < WhiteKing
        && (!(QueenLines[from] & toBit) || (Between[from][to] & occupancy())))
        return false;
    if (victim && (victim & 1) == us) return false;

    const bool pawn = piece < WhiteKnight;
    // The e.p. square is 0 when there is none, and a1 is a real square: test it is set.
    if (flags == MoveEnPassant)
        return pawn && st->epSquare && to == st->epSquare && (PawnAttacks[us][from] & toBit);
    if (isPromotion(move)) {
        if (!pawn || !promotionFlagsFit(move, to)) return false;
    } else if (flags)
        return false;   // the one unused nibble below the promotions

    if (pawn) {
        // A pawn reaching the last rank must promote, and only there may it promote.
        const bool lastRank = rankOf(to) == (us == White ? 7 : 0);
        if (lastRank != isPromotion(move)) return false;
        const int step = us == White ? 8 : -8;
        if (to == from + step) return !victim;
        if (to == from + 2 * step)
            return !victim && !board.squares[from + step] && rankOf(to) == (us == White ? 3 : 4);
        return victim && (PawnAttacks[us][from] & toBit);
    }
    if (piece >= WhiteKing)
        return (KingAttacks[from] & toBit) && !(attacksBy(st, us ^ 1) & toBit);
    if (piece < WhiteLightBishop) return (KnightAttacks[from] & toBit) != 0;
    return (st->attacks[from] & toBit) != 0;
}

// Only the five promotion codes exist, and a bishop's code must match its square's colour.
static bool promotionFlagsFit(Move move, int to) {
    const int flags = moveFlags(move);
    const bool lightSquare = (fileOf(to) + rankOf(to)) & 1;
    switch (flags) {
    case MovePromoKnight: case MovePromoRook: case MovePromoQueen: return true;
    case MovePromoLightBishop: return lightSquare;
    case MovePromoDarkBishop:  return !lightSquare;
    default: return false;
    }
}

// The king's start and destination squares are not tested for attack: the search finds a king
// left in check after making the move. Only the c- and g-file squares of the first rank are
// castling destinations.
static bool castlingIsOpen(int colour, int from, int to) {
    const PositionState* st = pos->current;
    const int index = castleIndexByKingTo(colour, to);
    const CastleRule& rule = pos->castleRules[index];
    return (st->castleRights & castleRightOf(index)) && from == rule.kingFrom && to == rule.kingTo
        && !(occupancy() & rule.mustBeEmpty)
        && !(attacksBy(st, colour ^ 1) & rule.kingPath & ~squareBit(rule.kingTo));
}

// Judged on the piece standing on from: a promotion counts as a pawn move and castling as a king
// move. A piece that slides along the line between its own slider and the enemy king also counts
// as uncovering check; the search only uses the answer to steer, so the cheap test wins.
bool givesCheck(Move move) {
    const Board& board = pos->board;
    const int us = pos->current->turn, from = moveFrom(move), to = moveTo(move);
    const int piece = board.squares[from], king = kingSquare(us ^ 1);
    const Bitboard occ = occupancy(), kingBit = squareBit(king);

    switch (piece & ~1) {
    case WhitePawn:        if (PawnAttacks[us][to] & kingBit) return true; break;
    case WhiteKnight:      if (KnightAttacks[to] & kingBit) return true; break;
    case WhiteLightBishop:
    case WhiteDarkBishop:  if ((BishopLines[to] & kingBit) && !(Between[king][to] & occ)) return true; break;
    case WhiteRook:        if ((RookLines[to] & kingBit) && !(Between[king][to] & occ)) return true; break;
    case WhiteQueen:       if ((QueenLines[to] & kingBit) && !(Between[king][to] & occ)) return true; break;
    default: break;
    }

    const Bitboard between = Between[king][from];
    if (!between || (between & occ)) return false;
    const Bitboard sliders = board.bitboards[WhiteLightBishop + us] | board.bitboards[WhiteDarkBishop + us]
                           | board.bitboards[WhiteRook + us] | board.bitboards[WhiteQueen + us];
    for (Bitboard b = sliders & Line[king][from]; b; )
        if (pos->current->attacks[popLsb(b)] & squareBit(from)) return true;
    return false;
}

// The least valuable attacker of the colour in the set, knights before bishops and so on, lowest
// square first among equals; pawns only when asked. -1 when there is none.
static inline __attribute__((always_inline)) int leastValuable(Bitboard attackers, int colour, bool withPawns) {
    // Each kind's set is read only when every cheaper kind is absent: the first hit ends it.
    const Bitboard* bb = pos->board.bitboards;
    Bitboard b;
    if (withPawns && (b = attackers & bb[WhitePawn + colour]))                                return lsb(b);
    if ((b = attackers & bb[WhiteKnight + colour]))                                           return lsb(b);
    if ((b = attackers & (bb[WhiteLightBishop + colour] | bb[WhiteDarkBishop + colour])))     return lsb(b);
    if ((b = attackers & bb[WhiteRook + colour]))                                             return lsb(b);
    if ((b = attackers & bb[WhiteQueen + colour]))                                            return lsb(b);
    if ((b = attackers & bb[WhiteKing + colour]))                                             return lsb(b);
    return -1;
}

// The piece on sq has just captured on to: take it out of the exchange and let the first slider of
// its colour behind it on the same line join. Knights and kings stand on no line through to that
// matters, so they stay in the occupancy.
static void takeAttacker(int to, int sq, int colour, Bitboard& attackers, Bitboard& occ) {
    const Board& board = pos->board;
    const int piece = board.squares[sq];
    attackers &= ~squareBit(sq);
    if (piece < WhiteKnight || (piece >= WhiteLightBishop && piece < WhiteKing)) {
        occ &= ~squareBit(sq);
        // The kind of the piece that left decides who may follow, not the line it stood on: bishops
        // and queens behind a pawn or a bishop, rooks and queens behind a rook, any slider behind a
        // queen. A rook behind a queen on a diagonal therefore joins too; the move ordering and the
        // quiescence filters are measured against exactly this count.
        const Bitboard queens    = board.bitboards[WhiteQueen + colour];
        const Bitboard diagonals = board.bitboards[WhiteLightBishop + colour] | board.bitboards[WhiteDarkBishop + colour];
        const Bitboard rooks     = board.bitboards[WhiteRook + colour];
        const Bitboard kind = piece >= WhiteQueen ? diagonals | rooks | queens
                            : piece >= WhiteRook  ? rooks | queens
                            :                       diagonals | queens;
        // Only pieces still in the occupancy may join: one that has already captured, or the mover
        // on its origin, would otherwise come back, and doubled rooks on both sides would trade for
        // ever.
        for (Bitboard b = kind & Line[to][sq] & occ & ~attackers; b; ) {
            int s = popLsb(b);
            if (!(Between[to][s] & occ)) { attackers |= squareBit(s); break; }
        }
    }
}

// Most captures are decided by the cheap tests before the exchange loop: a capturer worth no more
// than its victim, a victim guarded by a pawn, a pawn of our own backing a small loss, a knight or
// bishop guard against a heavier capturer.
bool seeNotLosing(Move move) {
    const Board& board = pos->board;
    const int us = pos->current->turn, them = us ^ 1, from = moveFrom(move), to = moveTo(move);
    const int value = SeeValue[board.squares[from]], victim = SeeValue[board.squares[to]];
    const int d = value - victim;
    if (d < 1 || moveFlags(move) == MoveEnPassant) return true;
    const Bitboard* bb = board.bitboards;
    if (PawnAttacks[us][to] & bb[WhitePawn + them]) return false;

    Bitboard occ = occupancy() & ~squareBit(from);
    const Bitboard ownPawns = PawnAttacks[them][to] & bb[WhitePawn + us] & ~squareBit(from);
    if (ownPawns && d <= 2) return true;
    if ((KnightAttacks[to] & bb[WhiteKnight + them]) && d > 3) return false;
    const Bitboard diagonal = bishopAttacks(to, occ);
    if ((diagonal & (bb[WhiteLightBishop + them] | bb[WhiteDarkBishop + them])) && d > 3) return false;

    // Both sides' attackers, the slider behind the vacated origin included, the mover excluded.
    const Bitboard queens = bb[WhiteQueen] | bb[BlackQueen];
    const Bitboard diagonalSliders = bb[WhiteLightBishop] | bb[BlackLightBishop] | bb[WhiteDarkBishop]
                                   | bb[BlackDarkBishop] | queens;
    const Bitboard straightSliders = bb[WhiteRook] | bb[BlackRook] | queens;
    Bitboard attackers = (KnightAttacks[to] & (bb[WhiteKnight] | bb[BlackKnight]))
                       | (KingAttacks[to] & (bb[WhiteKing] | bb[BlackKing]))
                       | (diagonal & diagonalSliders) | (rookAttacks(to, occ) & straightSliders) | ownPawns;
    attackers &= ~squareBit(from);

    int balance = victim, last = value;
    for (;;) {
        int sq = leastValuable(attackers & bb[them], them, false);
        if (sq < 0) return true;
        balance -= last;
        last = SeeValue[board.squares[sq]];
        takeAttacker(to, sq, them, attackers, occ);
        if (balance < -500) return false;   // our last capturer was the king
        balance += last;
        if (balance < 0) return false;

        sq = leastValuable(attackers & bb[us], us, true);
        if (sq < 0) return false;
        last = SeeValue[board.squares[sq]];
        takeAttacker(to, sq, us, attackers, occ);
        if (balance > 500) return true;     // the enemy king was taken
        if (balance - last >= 0) return true;
    }
}

// Legal means: one of the moves the generators offer here (a queen promotion standing for
// all four promotion pieces), and the mover's king is not attacked after it.
bool moveIsLegal(Move move) {
    if (!move) return false;
    refreshAttackMaps();
    ScoredMove list[512];   // room for every pseudo-legal move of sixteen pieces
    generateAllMoves(list);
    Move wanted  = isPromotion(move) ? Move((move & ~MoveFlags) | MovePromoQueen) : move;
    bool offered = false;
    for (const ScoredMove* entry = list; *entry && !offered; entry++)
        offered = Move(*entry) == wanted;
    return offered && moveKeepsKingSafe(move);
}

bool moveKeepsKingSafe(Move move) {
    int      us      = pos->current->turn;
    uint64_t counted = cells->nodes;
    makeMove(move);
    bool legal = !squareAttacked(kingSquare(us), us ^ 1);
    unmakeMove(move);
    cells->nodes = counted;
    return legal;
}
