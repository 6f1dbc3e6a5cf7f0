// Move picker: selection order, stage order and skips, and the killer and history credit.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "board/history.h"
#include "board/movecheck.h"
#include "board/movegen.h"
#include "search/searcher.h"
#include "board/setup.h"
#include "board/attackmaps.h"
#include "search/picker.h"
#include "uci/startup.h"

namespace {

// Checks that pickMove hands out the moves the generators produce, stage by stage and best first,
// and that cutoffs feed back into the killers and history cells. The state is global: a test sets
// up a position, adjusts killers, capture targets or history on it, drains the picker from a
// chosen entry stage and compares the result with the generators' own lists. The reference list
// has to be built after history and capture targets are in place, because it depends on them. The
// tests make no move on the board, so a served move can still be judged against the same position
// afterwards.
struct Served {
    Move move;
    int  stage;   // the picker's stage right after it handed the move out
};

class PickerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initEngine(); }
    void SetUp() override { resetHistory(); }
    void TearDown() override { resetHistory(); }

    // The value 1 means no wins in the high byte and one try in the low byte. Tests count changed
    // cells against this baseline, and setUp does not restore it.
    static void resetHistory() {
        for (auto& row : cells->history)
            for (uint16_t& cell : row) cell = 1;
    }

    // Set up a position whose attack maps are current, as every search node has them.
    static void setUp(const char* fen) {
        ASSERT_TRUE(setupFromFen(fen)) << fen;
        // The complement differs from the key in every bit, so evalKey cannot match this position
        // when the attack maps are refreshed on the next line.
        pos->current->evalKey = ~pos->current->key;
        refreshAttackMaps();
        // A killer left by an earlier position could be served here too, so tests that want
        // killers set them after this call.
        pos->current->killers[0] = pos->current->killers[1] = 0;
    }

    // Piece codes come in white and black pairs, so adding turn to the white code gives the
    // mover's piece and turn ^ 1 the opponent's. The answer depends on the attack maps that setUp
    // refreshed.
    static bool inCheck() {
        Bitboard enemyAttacks = pos->current->turn == White ? pos->current->blackAttacks : pos->current->whiteAttacks;
        return (enemyAttacks & pos->board.bitboards[WhiteKing + pos->current->turn]) != 0;
    }

    static std::vector<Served> drain(int entryStage) {
        std::vector<Served> served;
        pos->current->stage = entryStage;
        for (Move m; (m = pickMove()) != 0; ) {
            served.push_back({m, pos->current->stage});
            // Gives up after 301 moves so that a picker stuck in a loop fails the test instead of
            // hanging it.
            if (served.size() > 300) break;   // a picker that never ends
        }
        EXPECT_EQ(pickMove(), 0) << "an exhausted picker stays exhausted";
        return served;
    }

    // The generators' own output, for comparison: each entry with its sort key.
    static std::vector<ScoredMove> reference(int entryStage) {
        // Two generators can write into this buffer one after the other, the second starting at
        // the end the first returned.
        ScoredMove list[2 * MaxMoves];
        ScoredMove* end = list;
        Bitboard enemy = pos->board.bitboards[pos->current->turn ^ 1];
        if (entryStage == GenEvasions) {
            end = generateEvasions(list);
        } else if (entryStage == GenTargetCaptures) {
            end = generateCaptures(pos->current->captureTargets, list);
            // Each target set used here is a subset of the enemy pieces, so the XOR leaves the
            // enemy pieces that are not targets. With all enemies as targets it is empty; with no
            // targets it is the whole enemy set.
            end = generateChecks(enemy ^ pos->current->captureTargets, end);
        } else {
            end = generateCaptures(enemy, list);
            end = generateQuiets(end);
        }
        return std::vector<ScoredMove>(list, end);
    }
};

// Sorting makes the comparison independent of order, but duplicates stay, so a move served twice
// or lost makes the lists differ.
std::vector<Move> movesOf(const std::vector<Served>& served) {
    std::vector<Move> moves;
    for (const Served& s : served) moves.push_back(s.move);
    std::sort(moves.begin(), moves.end());
    return moves;
}

std::vector<Move> movesOf(const std::vector<ScoredMove>& list) {
    std::vector<Move> moves;
    for (ScoredMove e : list) moves.push_back(Move(e));
    std::sort(moves.begin(), moves.end());
    return moves;
}

// A move missing from the list gives -1, which would pass the descending-order check; the
// comparison of the sorted lists is what catches it.
ScoredMove scoredOf(const std::vector<ScoredMove>& list, Move m) {
    for (ScoredMove e : list)
        if (Move(e) == m) return e;
    return -1;
}

// Promotions count as captures even onto an empty square, matching the stage that serves them. En
// passant needs its flag because its target square is empty.
bool isCapture(Move m) { return pos->board.squares[moveTo(m)] || moveFlags(m) == MoveEnPassant || isPromotion(m); }

// The last two positions take the evasion entry and are skipped by the reduced-entry test.
const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "2r3k1/1q3ppp/p3p3/1p1nP3/3Q4/1P3N2/P4PPP/2R3K1 b - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",   // in check
    "4k3/8/8/8/1K6/8/8/4r3 w - - 0 1",                                   // in check
};

TEST(PickBest, SelectsByKeyThenLargerMoveCode) {
    // The key sits above the 16-bit move code, so one integer comparison orders by key and then by
    // move: 0x37002 beats 0x30009.
    auto entry = [](int key, int move) { return ScoredMove(key << 16 | move); };
    ScoredMove list[] = {entry(1, 5), entry(3, 0x7002), entry(3, 9), entry(0, 0x8001), entry(0x7FFF, 4),
                         entry(0, 3), 0};
    Move expected[] = {4, 0x7002, 9, 5, 0x8001, 3};
    // Each call starts one entry later, so pickBest must bring its choice to the front and keep
    // the displaced entry in the rest of the list.
    for (int i = 0; i < 6; i++) EXPECT_EQ(Move(pickBest(list + i)), expected[i]) << i;
    EXPECT_EQ(list[6], 0);
}

TEST_F(PickerTest, ServesEveryMoveOnceInStageOrder) {
    // Give the history cells varied values, so that quiet moves come in a real order.
    uint32_t seed = 12345;
    for (auto& row : cells->history)
        for (uint16_t& cell : row) {
            seed = seed * 1103515245 + 12345;
            // Tries fall in 1 to 255 and wins in 0 to tries, so both fit their bytes and tries is
            // never zero. The first cell gets 82 wins in 177 tries, 0x52B1.
            unsigned tries = 1 + (seed >> 16) % 255, wins = (seed >> 8) % (tries + 1);
            cell = uint16_t(wins << 8 | tries);
        }
    for (const char* fen : Positions) {
        SCOPED_TRACE(fen);
        setUp(fen);
        int entry = inCheck() ? GenEvasions : GenCaptures;
        std::vector<ScoredMove> ref = reference(entry);
        ASSERT_FALSE(ref.empty());

        // Two quiet moves as killers: they come early and only once.
        std::vector<ScoredMove> quiets;
        for (ScoredMove e : ref)
            if (!isCapture(Move(e))) quiets.push_back(e);
        if (entry == GenCaptures && quiets.size() >= 2) {
            pos->current->killers[0] = Move(quiets[quiets.size() / 2]);
            pos->current->killers[1] = Move(quiets.back());
        }

        std::vector<Served> served = drain(entry);
        EXPECT_EQ(movesOf(served), movesOf(ref));

        int lastStage = 0;
        ScoredMove previous = 0x7FFFFFFF;
        for (const Served& s : served) {
            SCOPED_TRACE(s.move);
            ASSERT_GE(s.stage, lastStage);
            // Keys are comparable only within one stage, so the bound starts again at the maximum
            // when the stage changes.
            if (s.stage != lastStage) previous = 0x7FFFFFFF;
            lastStage = s.stage;
            ScoredMove scored = scoredOf(ref, s.move);
            switch (s.stage) {
            case GoodCaptures:
                EXPECT_TRUE(seeNotLosing(s.move));
                break;
            // The stage is read after the pick, when the picker has already moved on: the first
            // killer shows as SecondKiller and the second as GenQuiets.
            case SecondKiller: EXPECT_EQ(s.move, pos->current->killers[0]); break;
            case GenQuiets:    EXPECT_EQ(s.move, pos->current->killers[1]); break;
            case Quiets:
                EXPECT_FALSE(isCapture(s.move));
                EXPECT_NE(s.move, pos->current->killers[0]);
                EXPECT_NE(s.move, pos->current->killers[1]);
                break;
            case BadCaptures:
                EXPECT_FALSE(seeNotLosing(s.move));
                break;
            case Evasions: break;
            default: ADD_FAILURE() << "served in stage " << s.stage;
            }
            // Killers are served by slot, not by key, so they stay out of the order check.
            // Elsewhere the comparison is strict, as equal keys still differ in the move code.
            if (s.stage != SecondKiller && s.stage != GenQuiets) {
                EXPECT_LT(scored, previous) << "best first within a stage";
                previous = scored;
            }
        }
    }
}

TEST_F(PickerTest, ReducedEntryServesTargetCapturesThenChecks) {
    for (const char* fen : Positions) {
        SCOPED_TRACE(fen);
        setUp(fen);
        if (inCheck()) continue;
        Bitboard enemy = pos->board.bitboards[pos->current->turn ^ 1];
        // Bishops are held under two piece codes, so the minor pieces take three bitboards.
        Bitboard minors = pos->board.bitboards[WhiteKnight + (pos->current->turn ^ 1)]
                        | pos->board.bitboards[WhiteLightBishop + (pos->current->turn ^ 1)]
                        | pos->board.bitboards[WhiteDarkBishop + (pos->current->turn ^ 1)];
        for (Bitboard targets : {enemy, minors, Bitboard(0)}) {
            pos->current->captureTargets = targets;
            pos->current->killers[0] = Move(reference(GenCaptures).back());   // never looked at
            // Must follow the assignment of captureTargets, which reference reads for this entry.
            std::vector<ScoredMove> ref = reference(GenTargetCaptures);
            std::vector<Served> served = drain(GenTargetCaptures);
            EXPECT_EQ(movesOf(served), movesOf(ref));
            bool checks = false;
            for (const Served& s : served) {
                ASSERT_TRUE(s.stage == TargetCaptures || s.stage == Checks);
                if (s.stage == TargetCaptures) {
                    EXPECT_FALSE(checks);
                    EXPECT_TRUE(isCapture(s.move));
                    if (!targets) {
                        EXPECT_TRUE(moveFlags(s.move) == MoveEnPassant || isPromotion(s.move));
                    }
                }
                // Once a check has been served the flag stays set, so a later target capture fails
                // the test.
                checks |= s.stage == Checks;
            }
        }
    }
}

TEST_F(PickerTest, KillerTestAndSkips) {
    // Killers left by siblings: only a valid quiet one is served, and then only once.
    setUp("4k3/8/8/3p4/4P3/2N5/8/4K3 w - - 0 1");
    // clang-format off
    struct Case { Move killer; bool served; } cases[] = {
        {makeMoveCode(C3, B5), true},                    // quiet and valid
        {makeMoveCode(C3, D5), false},                   // now a capture: among the captures
        {makeMoveCode(C3, C5), false},                   // not a knight move
        {makeMoveCode(E4, E5, MovePromoQueen), false},   // promotions never
        {makeMoveCode(E1, G1, MoveCastle), false},       // castling without the right
        {makeMoveCode(D2, D4), false},                   // empty origin
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killer);
        pos->current->killers[0] = c.killer;
        pos->current->killers[1] = 0;
        std::vector<Served> served = drain(GenCaptures);
        int count = 0, inKillerStage = 0;
        for (const Served& s : served) {
            count += s.move == c.killer;
            inKillerStage += s.stage == SecondKiller;
        }
        EXPECT_EQ(inKillerStage, c.served ? 1 : 0);
        // The knight move to b5 appears once, as killer and not again as a quiet move; the one to
        // d5 appears once, as a capture. The other codes are never generated: e4e5 is, but without
        // the promotion flag.
        EXPECT_EQ(count, c.killer == makeMoveCode(C3, B5) || c.killer == makeMoveCode(C3, D5) ? 1 : 0);
    }
}

TEST_F(PickerTest, NoCapturesAndALonelyLosingCapture) {
    setUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    std::vector<Served> served = drain(GenCaptures);
    ASSERT_FALSE(served.empty());
    for (const Served& s : served) EXPECT_EQ(s.stage, Quiets);
    // Losing captures are set aside from the start of the move list up to badCaptureEnd, so equal
    // pointers mean there were none.
    EXPECT_EQ(pos->current->badCaptureEnd, pos->current->moves);

    // The rook's only capture loses it to the pawn: it comes after every quiet move.
    setUp("4k3/8/1p6/2p5/8/8/8/2R1K3 w - - 0 1");
    served = drain(GenCaptures);
    ASSERT_GE(served.size(), 2u);
    EXPECT_EQ(served.back().move, makeMoveCode(C1, C5));
    EXPECT_EQ(served.back().stage, BadCaptures);
    for (size_t i = 0; i + 1 < served.size(); i++) EXPECT_EQ(served[i].stage, Quiets);
}

// A cutoff adds one win and one try. With tries at 255 both bytes are halved first, or the try
// would carry into the wins: 0x0AFF is 10 of 255, halves to 5 of 127 and becomes 6 of 128, 0x0680.
// 0x02FE still has room and becomes 0x03FF unhalved.
TEST_F(PickerTest, HistoryCellsHalveBeforeTheTryCounterOverflows) {
    setUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    Move rookUp = makeMoveCode(A1, A5);
    // clang-format off
    struct Case { uint16_t before, afterCutoff; } cases[] = {
        {0x0001, 0x0102}, {0x0AFF, 0x0680}, {0xFFFF, 0x8080}, {0x02FE, 0x03FF},
    };
    // clang-format on
    for (const Case& c : cases) {
        cells->history[WhiteRook][A5] = c.before;
        creditCutoff(rookUp, false);
        EXPECT_EQ(cells->history[WhiteRook][A5], c.afterCutoff) << std::hex << c.before;
    }
}

TEST_F(PickerTest, CutoffCreditsKillersAndEarlierQuietTries) {
    setUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // The square e2 is empty, so the promotion flag alone must keep this move out of the killers.
    Move a = makeMoveCode(A1, A2), b = makeMoveCode(A1, B1), capture = makeMoveCode(E1, E2, MovePromoQueen);
    // clang-format off
    struct Step { Move move; Move k0, k1; } steps[] = {
        {a, a, 0}, {b, b, a}, {b, b, a}, {a, a, b}, {capture, a, b}, {makeMoveCode(A1, A8), makeMoveCode(A1, A8), a},
    };
    // clang-format on
    for (const Step& s : steps) {
        recordKiller(s.move);
        EXPECT_EQ(pos->current->killers[0], s.k0);
        EXPECT_EQ(pos->current->killers[1], s.k1);
    }
    for (auto& row : cells->history)
        for (uint16_t cell : row) ASSERT_EQ(cell, 1) << "recordKiller leaves history alone";

    // Serve three quiet moves and cut off on the third: the first two get a try each.
    setUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    pos->current->stage = GenCaptures;
    Move served[3];
    for (Move& m : served) {
        m = pickMove();
        ASSERT_EQ(pos->current->stage, Quiets);
    }
    // Must come straight after the picks, while the node still holds the picker's progress that
    // tells which quiet moves were tried before this one.
    creditCutoff(served[2], true);
    EXPECT_EQ(pos->current->killers[0], served[2]);
    auto cell = [](Move m) { return cells->history[pos->board.squares[moveFrom(m)]][moveTo(m)]; };
    EXPECT_EQ(cell(served[0]), 2);
    EXPECT_EQ(cell(served[1]), 2);
    // One win in two tries; the earlier two moves have no win in two tries.
    EXPECT_EQ(cell(served[2]), 0x102);
    int touched = 0;
    for (auto& row : cells->history)
        for (uint16_t c : row) touched += c != 1;
    // Quiet moves that were generated but not yet served must keep their cells.
    EXPECT_EQ(touched, 3);

    // Captures, en passant and promotions earn nothing.
    setUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    resetHistory();
    // The first target holds White's own king, since any occupied target counts as a capture. The
    // other two targets are empty, so only their flags exclude them.
    for (Move m : {makeMoveCode(A1, E1), makeMoveCode(A1, A6, MoveEnPassant), makeMoveCode(A1, A7, MovePromoRook)})
        creditCutoff(m, false);
    EXPECT_EQ(pos->current->killers[0], 0);
    EXPECT_EQ(cells->history[WhiteRook][A6], 1);
    EXPECT_EQ(cells->history[WhiteRook][A7], 1);
}

}  // namespace
