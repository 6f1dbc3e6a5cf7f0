// Move generators: emission order, sort keys, promotions, evasion and check edge cases, and the
// agreement of the two colours on rotated positions.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <set>
#include "board/attacks.h"
#include "board/history.h"
#include "tests/support/legal_moves.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct MovegenTest : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void SetUp() override {
        for (auto& row : cells->history)
            for (auto& cell : row) cell = 1;
    }
    void TearDown() override { newGame(); }

    void setUp(const char* fen) {
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        freshMaps();
    }
};

struct Entry {
    std::string text;
    int flags, key;
};

std::vector<Entry> entries(const ScoredMove* begin, const ScoredMove* end) {
    EXPECT_EQ(*end, 0) << "list not terminated";
    std::vector<Entry> out;
    for (const ScoredMove* e = begin; e < end; ++e)
        out.push_back({ moveText(Move(*e)), moveFlags(Move(*e)), *e >> 16 });
    return out;
}

std::vector<std::string> texts(const std::vector<Entry>& list) {
    std::vector<std::string> out;
    for (const Entry& e : list) out.push_back(e.text);
    return out;
}

TEST_F(MovegenTest, StartPositionQuietsPushDoubleFirstThenKnights) {
    setUp(StartFen);
    ScoredMove list[MaxMoves];
    auto got = texts(entries(list, generateQuiets(list)));
    std::vector<std::string> want = {
        "a2a4", "a2a3", "b2b4", "b2b3", "c2c4", "c2c3", "d2d4", "d2d3",
        "e2e4", "e2e3", "f2f4", "f2f3", "g2g4", "g2g3", "h2h4", "h2h3",
        "b1a3", "b1c3", "g1f3", "g1h3",
    };
    EXPECT_EQ(got, want);

    // The same order for Black, from the lowest square up: h7 comes last among the pawns.
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    got = texts(entries(list, generateQuiets(list)));
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got[0], "a7a5");
    EXPECT_EQ(got[1], "a7a6");
    EXPECT_EQ(got[15], "h7h6");
    EXPECT_EQ(got[16], "b8a6");
}

// Promotions come out as queens only and regardless of targets; White takes towards the a-file
// first, Black towards the h-file first.
TEST_F(MovegenTest, PromotionsAreQueensWhateverTheTargets) {
    ScoredMove list[MaxMoves];
    setUp("3r1n1k/4P3/8/8/8/8/8/K7 w - - 0 1");
    auto got = entries(list, generateCaptures(0, list));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "e7e8q");
    EXPECT_EQ(got[0].key, 11);
    EXPECT_EQ(got[1].text, "e7d8q");
    EXPECT_EQ(got[1].key, 4 * BlackRook + 6);
    EXPECT_EQ(got[2].text, "e7f8q");
    EXPECT_EQ(got[2].key, 4 * BlackKnight + 6);

    setUp("k7/8/8/8/8/8/4p3/3R1N1K b - - 0 1");
    got = entries(list, generateCaptures(0, list));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "e2e1q");
    EXPECT_EQ(got[0].key, 11);
    EXPECT_EQ(got[1].text, "e2f1q");
    EXPECT_EQ(got[1].key, 4 * WhiteKnight + 10);
    EXPECT_EQ(got[2].text, "e2d1q");
    EXPECT_EQ(got[2].key, 4 * WhiteRook + 10);
    for (const Entry& e : got) EXPECT_EQ(e.flags, MovePromoQueen);

    // A blocked pawn with nothing to take has no promotion at all.
    setUp("4n2k/4P3/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(entries(list, generateCaptures(pos->board.bitboards[Black], list)).empty());
}

// Targets the side does not attack let only en passant and promotions through.
TEST_F(MovegenTest, UnattackedTargetsLeaveOnlyEnPassantAndPromotions) {
    setUp("r3k3/6P1/8/3pP3/8/8/8/4K3 w - d6 0 1");
    ScoredMove list[MaxMoves];
    auto got = entries(list, generateCaptures(squareBit(A8), list));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "e5d6");
    EXPECT_EQ(got[0].flags, MoveEnPassant);
    EXPECT_EQ(got[0].key, 17);
    EXPECT_EQ(got[1].text, "g7g8q");
}

// Each capturer kind on the same victim, once for each colour on the rotated board: the victim
// term makes the keys colour-neutral.
TEST_F(MovegenTest, CaptureKeysRankCapturersBelowTheVictim) {
    const char* fens[] = { "k7/8/8/3q3Q/4P3/2N5/B7/K2R4 w - - 0 1",
                           "4r2k/7b/5n2/3p4/q3Q3/8/8/7K b - - 0 1" };
    const int keys[] = { 57, 56, 55, 53, 52 };   // pawn, knight, bishop, rook, queen
    for (const char* fen : fens) {
        setUp(fen);
        ScoredMove list[MaxMoves];
        std::vector<int> got;
        int victim = pos->current->turn == White ? D5 : E4;
        for (const Entry& e : entries(list, generateCaptures(squareBit(victim), list))) got.push_back(e.key);
        std::sort(got.rbegin(), got.rend());
        EXPECT_EQ(got, std::vector<int>(keys, keys + 5)) << fen;
    }
}

// The king may not step back along the checking line: the map does not mark that square because
// the king itself blocks the ray.
TEST_F(MovegenTest, EvasionsNeverRetreatAlongTheCheckingLine) {
    ScoredMove list[MaxMoves];
    setUp("4r1k1/8/8/8/8/8/4K3/Q7 w - - 0 1");
    auto got = texts(entries(list, generateEvasions(list)));
    EXPECT_EQ(got, (std::vector<std::string>{ "e2d1", "e2f1", "e2d2", "e2f2", "e2d3", "e2f3", "a1e5" }));

    setUp("7k/8/8/8/8/2K5/8/b7 w - - 0 1");   // bishop check along the long diagonal
    got = texts(entries(list, generateEvasions(list)));
    EXPECT_EQ(got, (std::vector<std::string>{ "c3c2", "c3d2", "c3b3", "c3d3", "c3b4", "c3c4" }));
}

TEST_F(MovegenTest, DoubleCheckLeavesOnlyKingMoves) {
    ScoredMove list[MaxMoves];
    setUp("4r2k/8/8/8/3n4/8/4K3/Q7 w - - 0 1");
    auto got = texts(entries(list, generateEvasions(list)));
    EXPECT_EQ(got, (std::vector<std::string>{ "e2d1", "e2f1", "e2d2", "e2f2", "e2d3" }));
}

TEST_F(MovegenTest, EvasionsTakeTheJumpedPawnEnPassantAndBlockWithPawns) {
    ScoredMove list[MaxMoves];
    setUp("8/8/8/2pP4/1K6/8/8/7k w - c6 0 1");
    auto got = entries(list, generateEvasions(list));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].text, "d5c6");
    EXPECT_EQ(got[0].flags, MoveEnPassant);
    EXPECT_EQ(got[0].key, 17);

    struct Case { const char* fen; const char* move; int key; };
    // clang-format off
    const Case cases[] = {
        { "7k/8/8/8/1r5K/8/2P5/8 w - - 0 1",  "c2c4",  5 },               // double push into the line
        { "8/2p5/8/1R5k/8/8/8/K7 b - - 0 1",  "c7c5",  9 },
        { "1r5K/2P5/8/8/8/8/8/k7 w - - 0 1",  "c7c8q", 5 },               // the block promotes
        { "1r5K/2P5/8/8/8/8/8/k7 w - - 0 1",  "c7b8q", 4 * BlackRook + 5 },   // so does taking the checker
    };
    // clang-format on
    for (const Case& c : cases) {
        setUp(c.fen);
        got = entries(list, generateEvasions(list));
        auto found = std::find_if(got.begin(), got.end(), [&](const Entry& e) { return e.text == c.move; });
        ASSERT_NE(found, got.end()) << c.move << " in " << c.fen;
        EXPECT_EQ(found->key, c.key) << c.move;
    }
}

// A bishop in front of its own queen on a file, or a rook in front of its own bishop on a
// diagonal, uncovers check with every move.
TEST_F(MovegenTest, ChecksFindDiscoverersInFrontOfTheirSlider) {
    struct Case { const char* fen; int from; size_t moves; int key; };
    // clang-format off
    const Case cases[] = {
        { "4k3/8/8/8/4B3/8/8/4Q1K1 w - - 0 1", E4, 13, 103 },
        { "7k/8/8/8/3R4/8/1B6/K7 w - - 0 1",   D4, 14, 101 },
    };
    // clang-format on
    ScoredMove list[MaxMoves];
    std::vector<Entry> got;
    for (const Case& c : cases) {
        setUp(c.fen);
        got = entries(list, generateChecks(pos->board.bitboards[Black], list));
        EXPECT_EQ(got.size(), c.moves) << c.fen;
        for (const Entry& e : got) {
            EXPECT_EQ(moveFrom(parseMove(e.text.c_str())), c.from) << e.text;
            EXPECT_EQ(e.key, c.key) << e.text;
        }
        EXPECT_EQ(pos->current->discoverers, squareBit(c.from)) << c.fen;
    }

    // A pawn that leaves the diagonal by its push uncovers check too.
    setUp("7K/8/8/8/3p4/8/1b6/k7 b - - 0 1");
    got = entries(list, generateChecks(pos->board.bitboards[White], list));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].text, "d4d3");
    EXPECT_EQ(got[0].key, 110);
}

// Direct checks by a knight or a pawn capture are the one place where Black's bonus is White's
// plus 5, not plus 4; the rotated-position test cannot see it because it compares moves only.
TEST_F(MovegenTest, DirectLeaperCheckKeysOfBlackAreWhitesPlusFive) {
    struct Case { const char* fen; const char* move; int key; };
    const Case cases[] = {
        { "4k3/3n4/4P3/3N4/8/8/8/4K3 w - - 0 1", "d5c7", 4 },
        { "4k3/3n4/4P3/3N4/8/8/8/4K3 w - - 0 1", "e6d7", 4 * BlackKnight + 5 },
        { "4k3/8/8/8/3n4/4p3/3N4/4K3 b - - 0 1", "d4c2", 9 },
        { "4k3/8/8/8/3n4/4p3/3N4/4K3 b - - 0 1", "e3d2", 4 * WhiteKnight + 10 },
        { "4k3/8/8/8/3n4/4pR2/3N4/4K3 b - - 0 1", "d4f3", 4 * WhiteRook + 9 },
    };
    ScoredMove list[MaxMoves];
    for (const Case& c : cases) {
        setUp(c.fen);
        std::vector<Entry> got = entries(list, generateChecks(pos->board.bitboards[pos->current->turn ^ 1], list));
        auto hit = std::find_if(got.begin(), got.end(), [&](const Entry& e) { return e.text == c.move; });
        ASSERT_NE(hit, got.end()) << c.move << " in " << c.fen;
        EXPECT_EQ(hit->key, c.key) << c.move << " in " << c.fen;
    }
}

// Positions along random games from the varied starts, with castling rights dropped so that the
// position can be rotated.
std::vector<std::string> samplePositions(int perStart, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> fens;
    for (const std::string& start : variedStarts()) {
        if (!setupFromFen(start.c_str())) continue;
        for (int ply = 0; ply < perStart * 3; ++ply) {
            std::vector<Move> legal = legalMoves();
            if (legal.empty()) break;
            if (ply % 3 == 0) fens.push_back(currentFen());
            Move m = legal[rng() % legal.size()];
            playIfLegal(m);
            // The stack holds 128 plies: carry the game on from record 0 as the command loop does.
            pos->states[0] = *pos->current;
            pos->current = pos->states;
            pos->gamePly = 0;
        }
    }
    return fens;
}

std::string rotatedFen(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' '));
    std::string rotated(placement.rbegin(), placement.rend());
    for (char& c : rotated) c = isupper(c) ? char(tolower(c)) : char(toupper(c));
    size_t side = fen.find(' ') + 1;
    std::string rest = fen.substr(side);
    std::string out = rotated + (rest[0] == 'w' ? " b - " : " w - ");
    size_t ep = rest.find(' ', 2) + 1;
    if (rest[ep] == '-')
        out += "-";
    else {
        out += char('h' - (rest[ep] - 'a'));
        out += char('8' - (rest[ep + 1] - '1'));
    }
    return out + " 0 1";
}

std::set<int> rotatedMoves(const ScoredMove* begin, const ScoredMove* end, bool rotate) {
    std::set<int> out;
    for (const ScoredMove* e = begin; e < end; ++e) {
        Move m = Move(*e);
        out.insert(rotate ? makeMoveCode(63 - moveFrom(m), 63 - moveTo(m), moveFlags(m)) : m);
    }
    return out;
}

// Turning the board half round and swapping the colours maps every position onto its mirror
// image; each generator must then produce the turned moves, so both colour branches agree.
TEST_F(MovegenTest, RotatedPositionsGiveRotatedMoves) {
    int compared = 0;
    for (const std::string& fen : samplePositions(12, 7)) {
        std::string stripped = fen;
        size_t castling = fen.find(' ', fen.find(' ') + 1) + 1;
        stripped.replace(castling, fen.find(' ', castling) - castling, "-");
        std::set<int> lists[2][4];
        Bitboard discoverers[2];
        for (int side = 0; side < 2; ++side) {
            std::string f = side ? rotatedFen(stripped) : stripped;
            setUp(f.c_str());
            ScoredMove list[MaxMoves];
            Bitboard enemies = pos->board.bitboards[pos->current->turn ^ 1];
            lists[side][0] = rotatedMoves(list, generateCaptures(enemies, list), side);
            lists[side][1] = rotatedMoves(list, generateQuiets(list), side);
            lists[side][2] = rotatedMoves(list, generateEvasions(list), side);
            lists[side][3] = rotatedMoves(list, generateChecks(enemies, list), side);
            discoverers[side] = pos->current->discoverers;
            if (side)
                discoverers[side] = [](Bitboard b) {
                    Bitboard r = 0;
                    for (; b; ) r |= squareBit(63 - popLsb(b));
                    return r;
                }(discoverers[side]);
        }
        const char* names[] = { "captures", "quiets", "evasions", "checks" };
        for (int g = 0; g < 4; ++g) EXPECT_EQ(lists[0][g], lists[1][g]) << names[g] << " of " << stripped;
        EXPECT_EQ(discoverers[0], discoverers[1]) << stripped;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// Every entry of the check generator gives check once played, and none of the direct checks by
// knights and sliders to squares that no enemy pawn guards is missing.
TEST_F(MovegenTest, GeneratedChecksCheckAndDirectPieceChecksAreAllThere) {
    for (const std::string& fen : samplePositions(10, 11)) {
        setUp(fen.c_str());
        if (sideToMoveInCheck()) continue;
        const int us = pos->current->turn, them = us ^ 1, ksq = kingSquare(them);
        const Bitboard enemies = pos->board.bitboards[them];
        const Bitboard guarded = us == White ? pos->current->blackPawnAttacks : pos->current->whitePawnAttacks;
        ScoredMove list[MaxMoves];
        std::set<int> checks = rotatedMoves(list, generateChecks(enemies, list), false);
        const Bitboard discoverers = pos->current->discoverers;
        for (Move m : pseudoLegalMoves()) {
            if (isPromotion(m) || moveFlags(m)) continue;
            const int from = moveFrom(m), to = moveTo(m), piece = pos->board.squares[from];
            makeMove(m);
            freshMaps();
            const Bitboard attackers = us == White ? pos->current->whiteAttacks : pos->current->blackAttacks;
            const bool checking = attackers & squareBit(ksq);
            const bool direct = piece < WhiteKing && piece >= WhiteKnight
                && ((piece < WhiteLightBishop ? KnightAttacks[to] : pos->current->attacks[to]) & squareBit(ksq));
            unmakeMove(m);
            freshMaps();
            if (checks.count(m)) {
                EXPECT_TRUE(checking) << moveText(m) << " in " << fen;
            } else if (direct && !(discoverers & squareBit(from)) && !(guarded & squareBit(to))) {
                ADD_FAILURE() << "missing check " << moveText(m) << " in " << fen;
            }
        }
    }
}

// The capacity bound holds for the richest positions the set-up takes, and refuses a board whose
// lists would overrun a node's move list (built by hand: the set-up would not take it).
TEST_F(MovegenTest, MoveListCapacityBound) {
    setUp("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");   // 218 legal moves
    EXPECT_TRUE(moveListsFit());
    memset(&pos->board, 0, sizeof pos->board);
    pos->board.squares[A1] = WhiteKing;
    pos->board.squares[H8] = BlackKing;
    // 23 queens spread so that they leave one another room: 252 quiet moves.
    for (int s : { 3, 4, 5, 7, 8, 10, 15, 16, 20, 25, 30, 33, 39, 40, 45, 48, 50, 55, 56, 59, 60, 61, 62 })
        pos->board.squares[s] = WhiteQueen;
    computeState();
    EXPECT_FALSE(moveListsFit());
}

}  // namespace
