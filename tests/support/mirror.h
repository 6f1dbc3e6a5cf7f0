// tests/support/mirror.h: the colour-mirror check of the evaluation: the mirrored FEN, the
// comparison of a position with its mirror, and the check as test expectations
#pragma once
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "board/attacks.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "board/attackmaps.h"
#include "tests/support/processor.h"
#include "tests/support/eval_positions.h"

namespace support {

// The same position with the board turned upside down and the colours exchanged: ranks
// flipped, piece letters' case swapped, side to move, castling rights and en-passant
// square mirrored. Half-move and move counters are kept.
inline std::string mirrorFen(const std::string& fen) {
    size_t sp = fen.find(' ');
    std::string placement = fen.substr(0, sp), rest = sp == std::string::npos ? "" : fen.substr(sp + 1);
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/') { r++; continue; }
        ranks[r] += char(isupper(c) ? tolower(c) : toupper(c));
    }
    std::string out;
    for (int i = r; i >= 0; i--) out += ranks[i] + (i ? "/" : "");

    std::string side = "w", castle = "-", ep = "-", clocks;
    size_t p1 = rest.find(' ');
    side = rest.substr(0, p1) == "b" ? "w" : "b";
    if (p1 != std::string::npos) {
        std::string tail = rest.substr(p1 + 1);
        size_t p2 = tail.find(' ');
        std::string rights = tail.substr(0, p2);
        tail = p2 == std::string::npos ? "" : tail.substr(p2 + 1);
        size_t p3 = tail.find(' ');
        std::string epText = tail.substr(0, p3);
        clocks = p3 == std::string::npos ? "" : tail.substr(p3 + 1);
        castle.clear();
        const char order[] = "KQkq", swapped[] = "kqKQ";
        for (int i = 0; i < 4; i++)
            if (rights.find(swapped[i]) != std::string::npos) castle += order[i];
        if (castle.empty()) castle = "-";
        if (epText.size() == 2) ep = std::string(1, epText[0]) + char('1' + '8' - epText[1]);
    }
    return out + " " + side + " " + castle + " " + ep + (clocks.empty() ? "" : " " + clocks);
}

// Everything evaluate writes, for comparisons.
struct EvalOutputs {
    int      score, positional, scale;
    Bitboard whiteAttacks, blackAttacks, whitePawnAttacks, blackPawnAttacks, passers;
};

inline bool operator==(const EvalOutputs& a, const EvalOutputs& b) {
    return a.score == b.score && a.positional == b.positional && a.scale == b.scale
        && a.whiteAttacks == b.whiteAttacks && a.blackAttacks == b.blackAttacks
        && a.whitePawnAttacks == b.whitePawnAttacks && a.blackPawnAttacks == b.blackPawnAttacks
        && a.passers == b.passers;
}

inline EvalOutputs evaluateWith(void (*build)()) {
    pos->current->evalKey = 0;
    build();
    const PositionState* st = pos->current;
    return { st->score, st->positionalScore, st->evalScale, st->whiteAttacks, st->blackAttacks,
             st->whitePawnAttacks, st->blackPawnAttacks, st->passers };
}

// What each colour attacks, computed from scratch without the record's slider sets.
inline Bitboard attacksFromScratch(int colour) {
    const Bitboard occ = occupancy();
    Bitboard a = KingAttacks[kingSquare(colour)];
    for (Bitboard b = pos->board.bitboards[WhitePawn + colour]; b; ) a |= PawnAttacks[colour][popLsb(b)];
    for (Bitboard b = pos->board.bitboards[WhiteKnight + colour]; b; ) a |= KnightAttacks[popLsb(b)];
    for (Bitboard b = pos->board.bitboards[WhiteLightBishop + colour] | pos->board.bitboards[WhiteDarkBishop + colour]
                    | pos->board.bitboards[WhiteQueen + colour]; b; )
        a |= slowBishopAttacks(popLsb(b), occ);
    for (Bitboard b = pos->board.bitboards[WhiteRook + colour] | pos->board.bitboards[WhiteQueen + colour]; b; )
        a |= slowRookAttacks(popLsb(b), occ);
    return a;
}

inline Bitboard flipRanks(Bitboard b) { return __builtin_bswap64(b); }

// Empty when fen and its mirror agree on everything: both builds give the same outputs,
// the maps are the true attack maps, and the mirror scores the same for the side to move
// with Favor None (space off and on) and with Favor White against Favor Black.
inline std::string checkMirror(const std::string& fen) {
    const int savedFavor = evalOptions.favor;
    const bool savedSpace = evalOptions.spaceEvaluation;
    std::string why;
    auto fail = [&](const std::string& what) { if (why.empty()) why = what; };

    evalOptions.favor = 0;
    evalOptions.spaceEvaluation = false;
    if (!setupFromFen(fen.c_str())) return "set-up refused the position";
    EvalOutputs p = evaluateWith(evaluatePortable);
    if (processorHasPopcount()) {
        EvalOutputs h = evaluateWith(evaluatePopcount);
        if (!(p == h)) fail("the popcount build differs from the portable build");
    }
    if (p.whiteAttacks != attacksFromScratch(White) || p.blackAttacks != attacksFromScratch(Black))
        fail("attack maps differ from a recomputation");
    pos->current->evalKey = 0;
    pos->current->whiteAttacks = pos->current->blackAttacks = pos->current->whitePawnAttacks = pos->current->blackPawnAttacks = 0;
    refreshAttackMaps();
    if (pos->current->whiteAttacks != p.whiteAttacks || pos->current->blackAttacks != p.blackAttacks
        || pos->current->whitePawnAttacks != p.whitePawnAttacks || pos->current->blackPawnAttacks != p.blackPawnAttacks)
        fail("attack maps differ from those of refreshAttackMaps");
    if (p.passers & ~(pos->board.bitboards[WhitePawn] | pos->board.bitboards[BlackPawn]))
        fail("passers holds a square without a pawn");
    evalOptions.spaceEvaluation = true;
    const int pSpace = evaluateWith(evaluatePortable).score;
    evalOptions.spaceEvaluation = false;
    evalOptions.favor = 1;
    const int pFavor = evaluateWith(evaluatePortable).score;

    const std::string mirror = mirrorFen(fen);
    evalOptions.favor = 0;
    if (!setupFromFen(mirror.c_str())) {
        fail("set-up refused the mirror " + mirror);
    } else {
        EvalOutputs m = evaluateWith(evaluatePortable);
        if (m.score != p.score)
            fail("mirror scores " + std::to_string(m.score) + ", position " + std::to_string(p.score));
        if (m.positional != p.positional) fail("mirror's positional score differs");
        // A level total takes the black scale on both boards, so only a lead fixes F.
        if (p.score && m.scale != p.scale) fail("mirror's scale differs");
        if (m.whiteAttacks != flipRanks(p.blackAttacks) || m.blackAttacks != flipRanks(p.whiteAttacks)
            || m.passers != flipRanks(p.passers))
            fail("mirror's maps or passers are not the mirrored ones");
        evalOptions.spaceEvaluation = true;
        if (evaluateWith(evaluatePortable).score != pSpace) fail("mirror differs with space evaluation");
        evalOptions.spaceEvaluation = false;
        evalOptions.favor = -1;
        if (evaluateWith(evaluatePortable).score != pFavor) fail("Favor White and the mirror's Favor Black differ");
    }
    evalOptions.favor = savedFavor;
    evalOptions.spaceEvaluation = savedSpace;
    return why;
}

// The mirror check of one position as a test expectation; true when it failed.
inline bool expectMirror(const std::string& fen) {
    std::string why = checkMirror(fen);
    EXPECT_EQ(why, "") << fen;
    return !why.empty();
}

// The mirror check on count random boards that set-up accepts, drawn from seed; stops once
// failures, which counts the caller's earlier failures too, reaches ten. Returns that count.
inline int expectRandomMirrors(uint64_t seed, int count, int failures) {
    uint64_t state = seed;
    for (int n = 0; n < count && failures < 10; ) {
        std::string fen = randomFen(state);
        if (!setupFromFen(fen.c_str())) continue;
        n++;
        failures += expectMirror(fen);
    }
    return failures;
}

}  // namespace support
