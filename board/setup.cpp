// board/setup.cpp: hash keys, FEN set-up and move text
#include "board/setup.h"
#include <cassert>
#include <cstdio>
#include <cstring>
#include "board/attacks.h"
#include "board/castling.h"
#include "board/incremental.h"
#include "board/movegen.h"

uint64_t RandomState = 1;
uint64_t SideKey, EpKeys[8], CastleKeys[16], PieceKeys[16][64];
uint8_t  FenPieceCode[256];
int rootMoveNumber = 1;
const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A FEN read into scratch storage, so that a text that is no playable position can be
// refused without touching the position the engine holds.
struct FenPosition {
    uint8_t squares[64];
    int     turn;
    int     castleRights;
    int     castleRook[4];   // the rook's home of each right by its bit number, -1 where none
    int     king[2];         // each colour's king square, -1 when there is not exactly one
    int     epSquare;
    int     fifty;        // the half-move clock, clamped to RootFiftyCap
    int     moveNumber;   // 1 when the field is missing
};

static bool readFen(const char* text, FenPosition& fen);
static int  readEpSquare(const char* p, const FenPosition& fen);
static const unsigned char* readStandardRights(const unsigned char* p, FenPosition& fen);
static const unsigned char* readChess960Rights(const unsigned char* p, FenPosition& fen);
static int  readClock(const unsigned char*& p, int most, int dflt);
static bool positionIsPlayable();

uint32_t random32() {
    RandomState = RandomState * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
    return uint32_t(RandomState >> 32);
}

uint64_t random64() {
    uint64_t r = 0;
    for (int i = 0; i < 4; i++) r = (r << 16) | (random32() & 0xFFFF);
    return r;
}

void initFenCodes() {
    static const char    Letters[] = "PpNnBbRrQqKk";
    static const uint8_t Codes[]   = { WhitePawn, BlackPawn, WhiteKnight, BlackKnight,
                                       WhiteLightBishop, BlackLightBishop, WhiteRook, BlackRook,
                                       WhiteQueen, BlackQueen, WhiteKing, BlackKing };
    memset(FenPieceCode, 0, sizeof FenPieceCode);
    for (int i = 0; i < 12; i++) FenPieceCode[uint8_t(Letters[i])] = Codes[i];
}

// The drawing order is part of every key: it must never change.
void initKeys() {
    SideKey = random64();
    for (int f = 0; f < 8; f++) EpKeys[f] = random64();
    for (int r = 0; r < 16; r++) CastleKeys[r] = random64();
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) PieceKeys[p][s] = random64();
}

bool setupFromFen(const char* text) {
    FenPosition fen;
    if (!readFen(text, fen)) return false;

    // The candidate is built where the playability and move-list tests look, in the position
    // itself; the position it would replace waits whole in kept (off the stack: it is large)
    // and comes back whole when the candidate is refused.
    static Position kept;
    kept = *pos;
    Position& p = *pos;
    p.current = p.states;
    memset(&p.board, 0, sizeof p.board);
    memset(&p.states[0], 0, sizeof p.states[0]);
    memcpy(p.board.squares, fen.squares, sizeof p.board.squares);
    p.states[0].turn         = uint8_t(fen.turn);
    p.states[0].castleRights = uint8_t(fen.castleRights);
    p.states[0].epSquare     = uint8_t(fen.epSquare);
    p.chess960               = chess960Setting;
    buildCastleRules(p.castleRules, p.castleMask, fen.castleRook, fen.king);
    computeState();
    // A node's move list has a fixed size: refuse a position whose lists could overrun it.
    if (positionIsPlayable() && moveListsFit()) {
        // The key history holds only the root, so the repetition tests (bounded by gamePly)
        // never look before it, however long the clock.
        p.states[0].fifty = uint8_t(fen.fifty);
        rootMoveNumber    = fen.moveNumber;
        return true;
    }
    p = kept;
    return false;
}

// Reads placement, side, castling, en passant and the two clocks. Only a
// placement that ends early or holds a character that is neither a piece letter nor a
// count 1-8 inside a rank is refused; missing later fields take their defaults (white to
// move, no castling, no en passant). Nothing is read past the terminating zero.
static bool readFen(const char* text, FenPosition& fen) {
    memset(&fen, 0, sizeof fen);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);

    for (int rank = 7; rank >= 0; rank--) {
        int file = 0;
        while (file <= 7) {
            unsigned ch = *p;
            if (ch > '8') {
                int sq   = rank * 8 + file;
                int code = FenPieceCode[ch];
                if (((file + rank) & 1) == 0 && (code == WhiteLightBishop || code == BlackLightBishop))
                    code += 2;
                fen.squares[sq] = uint8_t(code);
                file++;
            } else if (ch >= '1') {
                file += int(ch - '0');
            } else {
                return false;
            }
            p++;
        }
        if (*p) p++;   // the '/' between ranks or the space after the last, unseen
    }

    if (*p) fen.turn = (*p++ == 'b') ? Black : White;

    for (int c = 0; c < 2; c++) {
        fen.king[c] = -1;
        for (int sq = 0; sq < 64; sq++)
            if (fen.squares[sq] == WhiteKing + c) fen.king[c] = fen.king[c] < 0 ? sq : 64;
        if (fen.king[c] == 64) fen.king[c] = -1;
    }
    for (int i = 0; i < 4; i++) fen.castleRook[i] = -1;
    if (*p) p++;
    p = chess960Setting ? readChess960Rights(p, fen) : readStandardRights(p, fen);

    if (*p) p++;
    fen.epSquare = readEpSquare(reinterpret_cast<const char*>(p), fen);

    // The clocks: the half-move clock counts toward the fifty-move rule; both are optional.
    while (*p && *p != ' ') p++;
    fen.fifty      = readClock(p, RootFiftyCap, 0);
    fen.moveNumber = readClock(p, MaxMoveNumber, 1);
    return true;
}

// "KQkq" in this order, each letter optional; letters in any other order are not all seen. A
// right is only kept while its king and rook stand at home: anything else would let make-move
// castle with a piece that is not there.
static const unsigned char* readStandardRights(const unsigned char* p, FenPosition& fen) {
    static const struct { char letter; int index, king, rook; } Letters[4] = {
        { 'K', CastleWhiteShortIndex, E1, H1 }, { 'Q', CastleWhiteLongIndex, E1, A1 },
        { 'k', shortCastleIndex(Black), E8, H8 }, { 'q', longCastleIndex(Black), E8, A8 },
    };
    if (*p == '-') p++;
    for (const auto& right : Letters) {
        if (*p != right.letter) continue;
        p++;
        const int colour = right.index & 1;
        if (fen.squares[right.king] == WhiteKing + colour && fen.squares[right.rook] == WhiteRook + colour) {
            fen.castleRights |= castleRightOf(right.index);
            fen.castleRook[right.index] = right.rook;
        }
    }
    return p;
}

// Chess960: the whole field, in any order. K and Q (k and q) name the outermost rook on that side
// of the king, a file letter the rook on that file (capitals for White). A right is kept only for
// a single king on its first rank and an own rook on that rank; a second rook for a side that
// already has one is dropped, so a position never holds two rights on one side.
static const unsigned char* readChess960Rights(const unsigned char* p, FenPosition& fen) {
    for (; *p && *p != ' '; p++) {
        const unsigned ch = *p;
        const int colour = (ch >= 'a' && ch <= 'z') ? Black : White;
        const unsigned letter = ch | 0x20;
        const int base = colour == White ? A1 : A8, king = fen.king[colour], rook = WhiteRook + colour;
        if (king < 0 || rankOf(king) != rankOf(base)) continue;
        int rookSquare = -1;
        if (letter == 'k') {
            for (int sq = base + 7; sq > king && rookSquare < 0; sq--)
                if (fen.squares[sq] == rook) rookSquare = sq;
        } else if (letter == 'q') {
            for (int sq = base; sq < king && rookSquare < 0; sq++)
                if (fen.squares[sq] == rook) rookSquare = sq;
        } else if (letter >= 'a' && letter <= 'h') {
            const int sq = base + int(letter - 'a');
            if (fen.squares[sq] == rook) rookSquare = sq;
        }
        if (rookSquare < 0 || rookSquare == king) continue;
        const int index = rookSquare > king ? shortCastleIndex(colour) : longCastleIndex(colour);
        if (fen.castleRook[index] >= 0) continue;
        fen.castleRook[index] = rookSquare;
        fen.castleRights |= castleRightOf(index);
    }
    return p;
}

// The next field as a count from 0 to most, or dflt when it is no number.
static int readClock(const unsigned char*& p, int most, int dflt) {
    while (*p == ' ') p++;
    if (*p < '0' || *p > '9') return dflt;
    int value = 0;
    for (; *p >= '0' && *p <= '9'; p++) value = value < most ? value * 10 + (*p - '0') : most;
    while (*p && *p != ' ') p++;
    return value < most ? value : most;
}

// The en-passant square is kept only when it lies behind a pawn that has just made a
// double step and a pawn of the side to move stands beside that pawn, ready to capture.
static int readEpSquare(const char* p, const FenPosition& fen) {
    if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return 0;
    const int sq     = (p[0] - 'a') + 8 * (p[1] - '1');
    const int pushed = sq ^ 8;
    const int us     = fen.turn;
    if (rankOf(sq) != (us == White ? 5 : 2)) return 0;
    if (fen.squares[sq] != Empty || fen.squares[pushed] != WhitePawn + (us ^ 1)) return 0;
    const int file = fileOf(pushed);
    const bool left  = file > 0 && fen.squares[pushed - 1] == WhitePawn + us;
    const bool right = file < 7 && fen.squares[pushed + 1] == WhitePawn + us;
    return (left || right) ? sq : 0;
}

// Everything the board layer and the search take for granted about a root position:
// one king each, pawns only on ranks 2-7, counts the material table can hold, and the
// side that just moved not left in check (its king could be taken at once).
static bool positionIsPlayable() {
    const Bitboard* bb = pos->board.bitboards;
    const Bitboard  BackRanks = Rank1 | Rank8;
    const int       us = pos->states[0].turn;
    if (popcountSoft(bb[WhiteKing]) != 1 || popcountSoft(bb[BlackKing]) != 1) return false;
    if ((bb[WhitePawn] | bb[BlackPawn]) & BackRanks) return false;
    if (popcountSoft(bb[WhitePawn]) > 8 || popcountSoft(bb[BlackPawn]) > 8) return false;
    if (popcountSoft(bb[White]) > 16 || popcountSoft(bb[Black]) > 16) return false;
    if (squareAttacked(kingSquare(us ^ 1), us)) return false;
    return true;
}

void computeState() {
    Board& board = pos->board;
    PositionState& root = pos->states[0];
    pos->gamePly = 0;
    pos->current = pos->states;

    memset(board.bitboards, 0, sizeof board.bitboards);
    for (int s = 0; s < 64; s++) {
        int p = board.squares[s];
        if (!p) continue;
        board.bitboards[p]     |= squareBit(s);
        board.bitboards[p & 1] |= squareBit(s);
    }
    recomputeState(root);

    root.captured         = 0;
    root.killers[0]       = root.killers[1] = 0;
    root.bestMove         = 0;
    root.fifty            = 0;
    pos->keyHistory[0] = root.key;
}

void recomputeState(PositionState& out) {
    assert(out.castleRights < 16 && out.epSquare < 64);
    uint64_t key = PieceKeys[0][0] ^ CastleKeys[out.castleRights];
    if (out.turn)     key ^= SideKey;
    if (out.epSquare) key ^= EpKeys[out.epSquare & 7];
    uint64_t pawnKey       = 0;
    int32_t  materialIndex = 0;
    int32_t  psqScore      = 0;
    for (int s = 0; s < 64; s++) {
        int p = pos->board.squares[s];
        if (!p) continue;
        key ^= PieceKeys[p][s];
        if (p < WhiteKnight || p >= WhiteKing) pawnKey ^= PieceKeys[p][s];
        if (p < WhiteKing) materialIndex += MaterialIndexWeight[p];
        psqScore += PieceSquare[p][s];
    }
    if (materialCountsOverflow()) materialIndex |= MaterialOverflow;
    out.key           = key;
    out.pawnKey       = pawnKey;
    out.materialIndex = materialIndex;
    out.psqScore      = psqScore;

    const Bitboard occ = occupancy();
    for (Bitboard b = bishopsOnBoard(); b; ) { int s = popLsb(b); out.attacks[s] = bishopAttacks(s, occ); }
    for (Bitboard b = rooksOnBoard(); b; )   { int s = popLsb(b); out.attacks[s] = rookAttacks(s, occ); }
    for (Bitboard b = queensOnBoard(); b; )  { int s = popLsb(b); out.attacks[s] = queenAttacks(s, occ); }
}

Move parseMove(const char* text) {
    // Checked one character at a time, so a short text ends the test at its zero byte.
    for (int i = 0; i < 4; i++) {
        char lo = (i & 1) ? '1' : 'a', hi = (i & 1) ? '8' : 'h';
        if (text[i] < lo || text[i] > hi) return 0;
    }
    const int from  = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to    = (text[2] - 'a') + 8 * (text[3] - '1');
    const int piece = pos->board.squares[from];
    int move = to | from << 6;
    if (piece >= WhiteKing && rankOf(from) == rankOf(to) && (to - from == 2 || from - to == 2))
        move |= MoveCastle;
    // Chess960 writes castling as the king taking its own rook: the rook's home names the right.
    if (pos->chess960 && piece >= WhiteKing && pos->board.squares[to] == WhiteRook + (piece & 1)) {
        for (int index = piece & 1; index < 4; index += 2) {
            const CastleRule& rule = pos->castleRules[index];
            if ((pos->current->castleRights & castleRightOf(index)) && rule.kingFrom == from && rule.rookFrom == to)
                return makeMoveCode(from, rule.kingTo, MoveCastle);
        }
    }
    if (pos->current->epSquare != 0 && to == pos->current->epSquare && piece != Empty && piece < WhiteKnight)
        move |= MoveEnPassant;
    // A king's or an en-passant move cannot promote; a stray letter must not turn its flag
    // nibble into a promotion code.
    if (move & MoveFlags) return Move(move);
    // Some GUIs write the promotion piece in capitals (e7e8Q); it names the same piece.
    switch (text[4] | 0x20) {
    case 'q': move |= MovePromoQueen;  break;
    case 'r': move |= MovePromoRook;   break;
    case 'n': move |= MovePromoKnight; break;
    case 'b': move |= ((rankOf(to) ^ fileOf(to)) & 1) ? MovePromoLightBishop : MovePromoDarkBishop; break;
    default:  break;
    }
    return Move(move);
}

void moveToText(Move move, char* buffer) {
    const int from = moveFrom(move);
    int       to   = moveTo(move);
    if (pos->chess960 && moveFlags(move) == MoveCastle) to = pos->castleRules[castleIndexByKingTo(rankOf(from) ? Black : White, to)].rookFrom;
    char* p = buffer;
    *p++ = char('a' + fileOf(from));
    *p++ = char('1' + rankOf(from));
    *p++ = char('a' + fileOf(to));
    *p++ = char('1' + rankOf(to));
    if (isPromotion(move)) {
        switch (moveFlags(move)) {
        case MovePromoQueen:  *p++ = 'q'; break;
        case MovePromoRook:   *p++ = 'r'; break;
        case MovePromoKnight: *p++ = 'n'; break;
        default:              *p++ = 'b'; break;
        }
    }
    *p = 0;
}

// K, Q, k or q; in Chess960 X-FEN's file letter instead when another rook of the same colour
// stands further out on that side of the king, where the plain letter would name that one.
static char castleLetter(int index) {
    const int  colour = index & 1;
    const bool kingSide = index == shortCastleIndex(colour);
    const char letter = kingSide ? 'K' : 'Q';
    const CastleRule& rule = pos->castleRules[index];
    const int  base = colour == White ? A1 : A8;
    bool outermost = true;
    for (int sq = kingSide ? base + 7 : base; sq != rule.rookFrom; sq += kingSide ? -1 : 1)
        if (pos->board.squares[sq] == WhiteRook + colour) outermost = false;
    char named = outermost ? letter : char('A' + fileOf(rule.rookFrom));
    return colour == White ? named : char(named | 0x20);
}

// The root as FEN: the six fields, with the castling rights and en-passant square the
// position keeps (an en-passant square no pawn can use was dropped when it was read).
void writeFen(char* buffer) {
    static const char Letters[] = "..PpNnBbBbRrQqKk";
    const PositionState& root = pos->states[0];
    char* p = buffer;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int piece = pos->board.squares[8 * rank + file];
            if (!piece) { empty++; continue; }
            if (empty) *p++ = char('0' + empty);
            empty = 0;
            *p++ = Letters[piece];
        }
        if (empty) *p++ = char('0' + empty);
        if (rank) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = root.turn == White ? 'w' : 'b';
    *p++ = ' ';
    if (!root.castleRights) *p++ = '-';
    static const int Order[4] = { CastleWhiteShortIndex, CastleWhiteLongIndex, shortCastleIndex(Black), longCastleIndex(Black) };
    for (int index : Order)
        if (root.castleRights & castleRightOf(index)) *p++ = castleLetter(index);
    *p++ = ' ';
    if (root.epSquare) {
        *p++ = char('a' + fileOf(root.epSquare));
        *p++ = char('1' + rankOf(root.epSquare));
    } else {
        *p++ = '-';
    }
    snprintf(p, 24, " %d %d", root.fifty, rootMoveNumber);
}
