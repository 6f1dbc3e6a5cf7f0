// board/types.h: squares, piece codes, moves and the bit helpers every concern uses
#pragma once
#include <cstdint>

typedef uint64_t Bitboard;
typedef uint16_t Move;        // destination bits 0-5, origin 6-11, flag nibble 12-15; 0 = no move
typedef int32_t  ScoredMove;  // Move in bits 0-15, sort key in bits 16-30; lists end with 0

// Squares: a1 = 0, h1 = 7, a8 = 56. 0 also stands for "no square" where one may be absent.
enum : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
};

inline int fileOf(int sq) { return sq & 7; }
inline int rankOf(int sq) { return sq >> 3; }

// File and rank masks: FileA holds a1 to a8, Rank1 holds a1 to h1.
constexpr Bitboard FileA = 0x0101010101010101ULL;
constexpr Bitboard FileH = FileA << 7;
constexpr Bitboard Rank1 = 0xFFULL;
constexpr Bitboard Rank2 = Rank1 << 8;
constexpr Bitboard Rank3 = Rank1 << 16;
constexpr Bitboard Rank4 = Rank1 << 24;
constexpr Bitboard Rank5 = Rank1 << 32;
constexpr Bitboard Rank6 = Rank1 << 40;
constexpr Bitboard Rank7 = Rank1 << 48;
constexpr Bitboard Rank8 = Rank1 << 56;

enum : int { White = 0, Black = 1 };

// Piece codes: colour in bit 0, kind in the bits above. Codes 0 and 1 double as the
// indices of the all-white and all-black occupancy bitboards.
enum : int {
    Empty            = 0,
    WhitePawn        = 2,  BlackPawn        = 3,
    WhiteKnight      = 4,  BlackKnight      = 5,
    WhiteLightBishop = 6,  BlackLightBishop = 7,
    WhiteDarkBishop  = 8,  BlackDarkBishop  = 9,
    WhiteRook        = 10, BlackRook        = 11,
    WhiteQueen       = 12, BlackQueen       = 13,
    WhiteKing        = 14, BlackKing        = 15,
};

// Move flag nibble. A promotion's nibble is the white code of the new piece, so every
// promotion has one of the two MovePromotionBits set and no other flag has.
enum : int {
    MoveCastle           = 0x1000,
    MoveEnPassant        = 0x2000,
    MovePromoKnight      = 0x4000,
    MovePromoLightBishop = 0x6000,
    MovePromoDarkBishop  = 0x8000,
    MovePromoRook        = 0xA000,
    MovePromoQueen       = 0xC000,
    MoveFlags            = 0xF000,
    MovePromotionBits    = 0xC000,
};

enum : int {
    CastleWhiteShort = 1,
    CastleBlackShort = 2,
    CastleWhiteLong  = 4,
    CastleBlackLong  = 8,
};

inline int  moveTo(Move m)          { return m & 63; }
inline int  moveFrom(Move m)        { return (m >> 6) & 63; }
inline int  moveFlags(Move m)       { return m & MoveFlags; }
inline bool isPromotion(Move m)     { return (m & MovePromotionBits) != 0; }
inline int  promotionPiece(Move m, int colour) { return (m >> 12) + colour; }   // the code of the new piece
inline Move makeMoveCode(int from, int to, int flags = 0) { return Move(to | (from << 6) | flags); }

// Bit helpers. lsb and popLsb need a non-empty set.
#if defined(__i386__)
// A 32-bit target has no 64-bit bit scan, and the compiler would call a library routine
// for every square; two 32-bit scans give the same square inline.
inline int lsb(Bitboard b) {
    const uint32_t low = uint32_t(b);
    return low ? __builtin_ctz(low) : 32 + __builtin_ctz(uint32_t(b >> 32));
}
#else
inline int lsb(Bitboard b)        { return __builtin_ctzll(b); }
#endif
inline int popLsb(Bitboard& b)    { int s = lsb(b); b &= b - 1; return s; }
inline bool several(Bitboard b)   { return (b & (b - 1)) != 0; }
#if defined(__i386__)
// A variable 64-bit shift takes a handful of instructions on a 32-bit target; one
// table entry is two loads.
struct SquareBitTable {
    Bitboard bits[64];
    constexpr SquareBitTable() : bits() {
        for (int sq = 0; sq < 64; sq++) bits[sq] = Bitboard(1) << sq;
    }
};
inline constexpr SquareBitTable SquareBits{};
inline Bitboard squareBit(int sq) { return SquareBits.bits[sq]; }
#else
inline Bitboard squareBit(int sq) { return Bitboard(1) << sq; }
#endif

// Portable bit count (no processor instruction needed); the evaluation also has a
// build that uses the population-count instruction, chosen at run time.
#if defined(__i386__)
// On a 32-bit target the 64-bit multiply costs three, so each half is counted in its own
// registers and the two byte sums are folded before the single multiply.
inline int popcountSoft(Bitboard b) {
    uint32_t lo = uint32_t(b), hi = uint32_t(b >> 32);
    lo = lo - ((lo >> 1) & 0x55555555U);
    hi = hi - ((hi >> 1) & 0x55555555U);
    lo = (lo & 0x33333333U) + ((lo >> 2) & 0x33333333U);
    hi = (hi & 0x33333333U) + ((hi >> 2) & 0x33333333U);
    lo = ((lo + (lo >> 4)) & 0x0F0F0F0FU) + ((hi + (hi >> 4)) & 0x0F0F0F0FU);
    return int((lo * 0x01010101U) >> 24);
}
#else
inline int popcountSoft(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
}
#endif
