// board/makemove.cpp: make, unmake and null move on the searcher's position
#include "board/makemove.h"
#include <cassert>
#include "base/platform.h"
#include "board/attacks.h"
#include "board/castling.h"
#include "board/incremental.h"
#include "board/core.h"
#include "board/setup.h"

static inline int weight(int code)          { return MaterialIndexWeight[code]; }
static inline int psq(int code, int sq)     { return PieceSquare[code][sq]; }
static inline void moveBit(int code, int from, int to) {
    pos->board.bitboards[code] ^= squareBit(from) | squareBit(to);
}

static inline void prefetchTransTable(uint64_t key) { prefetch(hashCluster(key)); }

// The evaluation reads the pawn entry of every node; aiming at it now lets the load
// overlap the rest of make-move.
static inline void prefetchPawnEntry(uint64_t pawnKey) {
    cells->pawnEntry = pawnEntryFor(pawnKey);
    prefetch(cells->pawnEntry);
}

// The parent record is only read and the child only written, each through its own pointer:
// __restrict lets the compiler keep the parent's fields in registers across the writes to the
// position's board, which for all it knows could lie inside either record.
static void promote(Move move, int to, int c, PositionState* N);
static const CastleRule& makeCastle(Move move, int c, const PositionState* __restrict P, PositionState* __restrict N);
static void makeCapture(Move move, int from, int to, int piece, int captured, const PositionState* __restrict P,
                        PositionState* __restrict N);
static void updateSliders(const PositionState* __restrict P, PositionState* __restrict N, Bitboard changed, Bitboard fresh);

// The key makeMove(move) will give the child: exact for every move without a flag that does
// not grant en passant. Castling, en passant, promotions and double pushes beside an enemy
// pawn are rare enough to be left out; the prediction is only used for a prefetch.
uint64_t childKey(Move move) {
    const Board& board = pos->board;
    const PositionState* const P = pos->current;
    const int from   = moveFrom(move);
    const int to     = moveTo(move);
    const int piece  = board.squares[from];
    const int victim = board.squares[to];
    const int rights = P->castleRights & pos->castleMask[from] & pos->castleMask[to];
    uint64_t  key    = P->key ^ SideKey ^ PieceKeys[piece][from] ^ PieceKeys[piece][to]
                     ^ CastleKeys[P->castleRights] ^ CastleKeys[rights];
    if (victim)      key ^= PieceKeys[victim][to];
    if (P->epSquare) key ^= EpKeys[P->epSquare & 7];
    return key;
}

// The search weighs a move (exchange test, check test, pruning) before it plays it; issued as
// soon as the move is chosen, the load of the child's cluster overlaps that work instead of
// make-move's short tail.
void prefetchChild(Move move) { prefetchTransTable(childKey(move)); }

void makeMove(Move move) {
    Board& board = pos->board;
    PositionState* const P = pos->current;
    PositionState* const N = P + 1;
    assert(N < pos->states + MaxPly);
    const int c     = P->turn;
    const int from  = moveFrom(move);
    const int to    = moveTo(move);
    const int piece = board.squares[from];
    Bitboard changed, fresh;

    N->epSquare = 0;
    const int captured = board.squares[to];
    if (moveFlags(move) == MoveCastle) {
        // Tested first: in Chess960 the king may land on its own rook's square.
        const CastleRule& rule = makeCastle(move, c, P, N);
        changed = squareBit(from) | squareBit(to) | squareBit(rule.rookFrom) | squareBit(rule.rookTo);
        fresh   = squareBit(rule.rookTo);
    } else if (captured) {
        makeCapture(move, from, to, piece, captured, P, N);
        N->fifty = 0;
        changed  = squareBit(from);
        fresh    = squareBit(to);
    } else {
        N->captured = 0;
        N->fifty    = uint8_t(P->fifty + 1);
        board.squares[from] = 0;
        board.squares[to]   = uint8_t(piece);
        moveBit(piece, from, to);
        moveBit(c, from, to);

        N->castleRights = P->castleRights & pos->castleMask[from] & pos->castleMask[to];
        N->psqScore     = P->psqScore + psq(piece, to) - psq(piece, from);
        N->key          = P->key ^ PieceKeys[piece][from] ^ PieceKeys[piece][to];
        if (N->castleRights != P->castleRights)
            N->key ^= CastleKeys[P->castleRights] ^ CastleKeys[N->castleRights];
        N->materialIndex = P->materialIndex;
        changed = squareBit(from) | squareBit(to);
        fresh   = squareBit(to);

        if (piece < WhiteKnight) {
            N->fifty   = 0;
            N->pawnKey = P->pawnKey ^ PieceKeys[piece][from] ^ PieceKeys[piece][to];
            if (moveFlags(move) == MoveEnPassant) {
                const int victim = WhitePawn + (c ^ 1), sq = to ^ 8;
                board.squares[sq] = 0;
                board.bitboards[victim] &= ~squareBit(sq);
                board.bitboards[c ^ 1]  &= ~squareBit(sq);
                N->key     ^= PieceKeys[victim][sq];
                N->pawnKey ^= PieceKeys[victim][sq];
                N->psqScore      -= psq(victim, sq);
                N->materialIndex -= weight(victim);
                changed |= squareBit(sq);
            } else if (isPromotion(move)) {
                promote(move, to, c, N);
            } else if ((from ^ to) == 16) {
                // Only a square some enemy pawn can capture on enters the key, so that
                // positions differing in a useless en-passant square hash alike.
                const int mid = (from + to) / 2;
                if (PawnAttacks[c][mid] & board.bitboards[WhitePawn + (c ^ 1)]) {
                    N->epSquare = uint8_t(mid);
                    N->key ^= EpKeys[mid & 7];
                }
            }
            prefetchPawnEntry(N->pawnKey);
        } else {
            if (piece >= WhiteKing) {
                N->pawnKey = P->pawnKey ^ PieceKeys[piece][from] ^ PieceKeys[piece][to];
                prefetchPawnEntry(N->pawnKey);
            } else {
                N->pawnKey = P->pawnKey;
            }
        }
    }

    if (P->epSquare) N->key ^= EpKeys[P->epSquare & 7];
    N->turn = uint8_t(c ^ 1);
    N->key ^= SideKey;
    prefetchTransTable(N->key);

    const Bitboard occ = occupancy();
    const int      now = board.squares[to];
    if (now >= WhiteLightBishop && now <= BlackQueen) {
        if (now <= BlackDarkBishop)  N->attacks[to] = bishopAttacks(to, occ);
        else if (now <= BlackRook)   N->attacks[to] = rookAttacks(to, occ);
        else                         N->attacks[to] = queenAttacks(to, occ);
    }
    updateSliders(P, N, changed, fresh);

    pos->current = N;
    cells->nodes++;
    pos->gamePly++;
    assert(pos->gamePly < KeyHistorySize);
    pos->keyHistory[pos->gamePly] = N->key;
}

// King and rook go to their squares of the rule. Either may already stand on its own target, or
// on the other's start, so both leave the board before either is put down, and every update
// is a difference that comes to nothing when a piece stays where it is.
static const CastleRule& makeCastle(Move move, int c, const PositionState* __restrict P, PositionState* __restrict N) {
    const CastleRule& rule = pos->castleRules[castleIndexByKingTo(c, moveTo(move))];
    const int king = WhiteKing + c, rook = WhiteRook + c;
    const int kf = rule.kingFrom, kt = rule.kingTo, rf = rule.rookFrom, rt = rule.rookTo;
    Board& board = pos->board;
    assert(moveFrom(move) == kf && board.squares[kf] == king && board.squares[rf] == rook);
    board.squares[kf] = 0;
    board.squares[rf] = 0;
    board.squares[kt] = uint8_t(king);
    board.squares[rt] = uint8_t(rook);
    const Bitboard kingMoves = squareBit(kf) ^ squareBit(kt), rookMoves = squareBit(rf) ^ squareBit(rt);
    board.bitboards[king] ^= kingMoves;
    board.bitboards[rook] ^= rookMoves;
    board.bitboards[c]    ^= kingMoves ^ rookMoves;

    N->captured      = 0;
    N->fifty         = 0;
    N->castleRights  = P->castleRights & pos->castleMask[kf] & pos->castleMask[kt];
    N->psqScore      = P->psqScore + psq(king, kt) - psq(king, kf) + psq(rook, rt) - psq(rook, rf);
    N->key           = P->key ^ PieceKeys[king][kf] ^ PieceKeys[king][kt] ^ PieceKeys[rook][rf] ^ PieceKeys[rook][rt]
                     ^ CastleKeys[P->castleRights] ^ CastleKeys[N->castleRights];
    N->materialIndex = P->materialIndex;
    N->pawnKey       = P->pawnKey ^ PieceKeys[king][kf] ^ PieceKeys[king][kt];
    prefetchPawnEntry(N->pawnKey);
    N->attacks[rt]   = rookAttacks(rt, occupancy());
    return rule;
}

// The pawn already stands on its destination; swap it for the new piece.
static void promote(Move move, int to, int c, PositionState* N) {
    Board& board = pos->board;
    const int pawn = WhitePawn + c;
    const int q    = promotionPiece(move, c);
    board.squares[to] = uint8_t(q);
    N->materialIndex += weight(q) - weight(pawn);
    // The material table has room for two knights, rooks and queens and one bishop of
    // each square colour per side.
    const bool bishop = q >= WhiteLightBishop && q <= BlackDarkBishop;
    if (bishop ? board.bitboards[q] != 0 : several(board.bitboards[q]))
        N->materialIndex |= MaterialOverflow;
    board.bitboards[pawn] &= ~squareBit(to);
    board.bitboards[q]    |= squareBit(to);
    N->psqScore += psq(q, to) - psq(pawn, to);
    N->key      ^= PieceKeys[q][to] ^ PieceKeys[pawn][to];
    N->pawnKey  ^= PieceKeys[pawn][to];
}

static void makeCapture(Move move, int from, int to, int piece, int captured, const PositionState* __restrict P,
                        PositionState* __restrict N) {
    Board& board = pos->board;
    const int c = P->turn;
    N->turn     = uint8_t(c ^ 1);
    N->captured = uint8_t(captured);

    board.squares[from] = 0;
    board.squares[to]   = uint8_t(piece);
    board.bitboards[piece]    &= ~squareBit(from);
    board.bitboards[c]        &= ~squareBit(from);
    board.bitboards[captured] &= ~squareBit(to);
    board.bitboards[c ^ 1]    &= ~squareBit(to);
    board.bitboards[piece]    |= squareBit(to);
    board.bitboards[c]        |= squareBit(to);

    N->castleRights = pos->castleMask[to] & pos->castleMask[from] & P->castleRights;
    N->psqScore     = P->psqScore + psq(piece, to) - psq(captured, to) - psq(piece, from);
    N->key          = P->key ^ CastleKeys[P->castleRights] ^ CastleKeys[N->castleRights]
                    ^ PieceKeys[captured][to] ^ PieceKeys[piece][from] ^ PieceKeys[piece][to];

    const bool pawnTaken = captured < WhiteKnight;
    N->pawnKey       = pawnTaken ? P->pawnKey ^ PieceKeys[captured][to] : P->pawnKey;
    N->materialIndex = P->materialIndex - weight(captured);
    if ((P->materialIndex & MaterialOverflow) && !pawnTaken && !materialCountsOverflow())
        N->materialIndex &= ~MaterialOverflow;

    if (piece < WhiteKnight) {
        N->pawnKey ^= PieceKeys[piece][from] ^ PieceKeys[piece][to];
        if (isPromotion(move)) promote(move, to, c, N);
        prefetchPawnEntry(N->pawnKey);
    } else if (piece >= WhiteKing) {
        N->pawnKey ^= PieceKeys[piece][from] ^ PieceKeys[piece][to];
        prefetchPawnEntry(N->pawnKey);
    } else if (pawnTaken) {
        prefetchPawnEntry(N->pawnKey);
    }
}

// A slider's attack set holds its first blocker in every direction, so it can change
// only when one of the squares it attacks changes occupancy; everything else is carried
// over. A queen recomputes only the half whose lines were touched.
static void updateSliders(const PositionState* __restrict P, PositionState* __restrict N, Bitboard changed, Bitboard fresh) {
    const Bitboard occ = occupancy();
    for (Bitboard b = bishopsOnBoard() & ~fresh; b; ) {
        int s = popLsb(b);
        N->attacks[s] = (P->attacks[s] & changed) ? bishopAttacks(s, occ) : P->attacks[s];
    }
    for (Bitboard b = rooksOnBoard() & ~fresh; b; ) {
        int s = popLsb(b);
        N->attacks[s] = (P->attacks[s] & changed) ? rookAttacks(s, occ) : P->attacks[s];
    }
    for (Bitboard b = queensOnBoard() & ~fresh; b; ) {
        int s = popLsb(b);
        if (!(P->attacks[s] & changed))
            N->attacks[s] = P->attacks[s];
        else if (!(changed & BishopLines[s]))
            N->attacks[s] = (P->attacks[s] & BishopLines[s]) | rookAttacks(s, occ);
        else if (!(changed & RookLines[s]))
            N->attacks[s] = (P->attacks[s] & RookLines[s]) | bishopAttacks(s, occ);
        else
            N->attacks[s] = queenAttacks(s, occ);
    }
}

// Both pieces lift off before either goes back, as in makeCastle.
static void unmakeCastle(int kingTo, int us) {
    const CastleRule& rule = pos->castleRules[castleIndexByKingTo(us, kingTo)];
    const int king = WhiteKing + us, rook = WhiteRook + us;
    Board& board = pos->board;
    board.squares[rule.kingTo] = 0;
    board.squares[rule.rookTo] = 0;
    board.squares[rule.kingFrom] = uint8_t(king);
    board.squares[rule.rookFrom] = uint8_t(rook);
    const Bitboard kingMoves = squareBit(rule.kingFrom) ^ squareBit(rule.kingTo);
    const Bitboard rookMoves = squareBit(rule.rookFrom) ^ squareBit(rule.rookTo);
    board.bitboards[king] ^= kingMoves;
    board.bitboards[rook] ^= rookMoves;
    board.bitboards[us]   ^= kingMoves ^ rookMoves;
}

void unmakeMove(Move move) {
    Board& board = pos->board;
    PositionState* const N = pos->current;
    const int t    = N->turn;
    const int us   = t ^ 1;
    const int from = moveFrom(move);
    const int to   = moveTo(move);
    if (moveFlags(move) == MoveCastle) {
        unmakeCastle(to, us);
        pos->gamePly--;
        pos->current = N - 1;
        return;
    }
    int piece;
    if (isPromotion(move)) {
        board.bitboards[board.squares[to]] &= ~squareBit(to);
        piece = WhitePawn + us;
    } else {
        piece = board.squares[to];
    }
    board.squares[from] = uint8_t(piece);
    board.bitboards[piece] |= squareBit(from);
    board.bitboards[us]    |= squareBit(from);
    board.bitboards[piece] &= ~squareBit(to);
    board.bitboards[us]    &= ~squareBit(to);

    const int captured = N->captured;
    board.squares[to] = uint8_t(captured);
    if (captured) {
        board.bitboards[captured] |= squareBit(to);
        board.bitboards[t]        |= squareBit(to);
    } else if (moveFlags(move) == MoveEnPassant) {
        const int sq = to ^ 8, victim = WhitePawn + t;
        board.squares[sq] = uint8_t(victim);
        board.bitboards[victim] |= squareBit(sq);
        board.bitboards[t]      |= squareBit(sq);
    }
    pos->gamePly--;
    pos->current = N - 1;
}

void makeNullMove() {
    PositionState* const P = pos->current;
    PositionState* const N = P + 1;
    assert(N < pos->states + MaxPly);
    N->key = P->key ^ SideKey;
    prefetchTransTable(N->key);
    if (P->epSquare) N->key ^= EpKeys[P->epSquare & 7];

    N->evalKey       = 0;
    N->pawnKey       = P->pawnKey;
    N->turn          = P->turn ^ 1;
    N->materialIndex = P->materialIndex;
    N->psqScore      = P->psqScore;
    N->castleRights  = P->castleRights;
    N->fifty         = 0;
    N->epSquare      = 0;
    N->captured      = 0;

    for (Bitboard b = bishopsOnBoard() | rooksOnBoard() | queensOnBoard(); b; ) {
        int s = popLsb(b);
        N->attacks[s] = P->attacks[s];
    }

    N->whiteAttacks     = P->whiteAttacks;
    N->blackAttacks     = P->blackAttacks;
    N->whitePawnAttacks = P->whitePawnAttacks;
    N->blackPawnAttacks = P->blackPawnAttacks;
    N->passers          = P->passers;
    N->evalScale        = P->evalScale;
    N->score            = int16_t(-P->score);
    N->positionalScore  = int16_t(-P->positionalScore);

    cells->nodes++;
    pos->current = N;
    pos->gamePly++;
    assert(pos->gamePly < KeyHistorySize);
    pos->keyHistory[pos->gamePly] = N->key;
}

void unmakeNullMove() {
    pos->gamePly--;
    pos->current--;
}
