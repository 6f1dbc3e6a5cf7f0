// Chess960: castling rights from Shredder-FEN and X-FEN, castling written and read as the king
// taking its own rook, make/unmake through every kind of castle, and perft against an
// independent engine's counts. Standard chess must read and write exactly as before.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "board/castling.h"
#include "board/makemove.h"
#include "board/setup.h"
#include "tests/support/chess960_table.h"
#include "tests/support/engine_process.h"
#include "tests/support/fresh_state.h"
#include "tests/support/legal_moves.h"
#include "uci/inspect.h"
#include "uci/session.h"
#include "uci/startup.h"

namespace {

using namespace support;

struct Chess960Test : ::testing::Test {
    static void SetUpTestSuite() { initEngine(); }
    void TearDown() override {
        pos->chess960 = chess960Setting = false;
        newGame();
    }
};

// The castling field of the root's FEN as the engine writes it.
std::string castlingField() {
    char fen[128];
    writeFen(fen);
    std::string text = fen;
    size_t side = text.find(' ');
    size_t end  = text.find(' ', side + 3);
    return text.substr(side + 3, end - side - 3);
}

// Rights by their letters in either mode; the rook each right castles with.
TEST_F(Chess960Test, SetUpKeepsOnlyRightsMakeMoveCanPlay) {
    struct Case { bool on; const char* fen; int rights; const char* written; int rooks[4]; };
    const int none = -1;
    // clang-format off
    const Case cases[] = {
        // Shredder-FEN and X-FEN name the same rooks; X-FEN is written back.
        { true,  "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", 15, "KQkq", { H1, H8, A1, A8 } },
        { true,  "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", 15, "KQkq", { H1, H8, A1, A8 } },
        { true,  "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w qkAH - 0 1", 15, "KQkq", { H1, H8, A1, A8 } },
        // An inner rook needs its file letter, and K names the outer one.
        { true,  "4k3/8/8/8/8/8/8/R3K1RR w GQ - 0 1",  5, "GQ",   { G1, none, A1, none } },
        { true,  "4k3/8/8/8/8/8/8/R3K1RR w KQ - 0 1",  5, "KQ",   { H1, none, A1, none } },
        { true,  "rr2k3/8/8/8/8/8/8/4K3 b q - 0 1",    8, "q",    { none, none, none, A8 } },
        { true,  "rr2k3/8/8/8/8/8/8/4K3 b b - 0 1",    8, "b",    { none, none, none, B8 } },
        // Dropped: a second rook for a side already taken, a file without an own rook, the
        // king's own file, a king off its first rank, a rook off the king's rank.
        { true,  "4k3/8/8/8/8/8/8/R3K1RR w HG - 0 1",  1, "K",    { H1, none, none, none } },
        { true,  "4k3/8/8/8/8/8/8/RN2K2R w B - 0 1",   0, "-",    { none, none, none, none } },
        { true,  "4k3/8/8/8/8/8/8/R3K2R w E - 0 1",    0, "-",    { none, none, none, none } },
        { true,  "4k3/8/8/8/8/8/4K3/R6R w HA - 0 1",   0, "-",    { none, none, none, none } },
        { true,  "4k3/8/8/8/8/8/R7/4K3 w A - 0 1",     0, "-",    { none, none, none, none } },
        { true,  "4k3/8/8/8/8/8/8/r3K2R w Ah - 0 1",   0, "-",    { none, none, none, none } },
        // The standard position reads the same either way.
        { true,  StartFen, 15, "KQkq", { H1, H8, A1, A8 } },
        { false, StartFen, 15, "KQkq", { H1, H8, A1, A8 } },
        // Standard chess: only KQkq in that order, only for a king on e1/e8 and corner rooks.
        { false, "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", 0, "-", { none, none, none, none } },
        { false, "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", 0, "-", { none, none, none, none } },
        { false, "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 9, "Kq",   { H1, none, none, A8 } },
    };
    // clang-format on
    for (const Case& c : cases) {
        pos->chess960 = chess960Setting = c.on;
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        EXPECT_EQ(pos->current->castleRights, c.rights) << c.fen;
        EXPECT_EQ(castlingField(), c.written) << c.fen;
        for (int index = 0; index < 4; index++) {
            if (c.rooks[index] < 0) continue;
            EXPECT_EQ(pos->castleRules[index].rookFrom, c.rooks[index]) << c.fen << " right " << index;
            // A held right's pieces stand where its rule says.
            EXPECT_EQ(pos->board.squares[pos->castleRules[index].kingFrom], WhiteKing + (index & 1)) << c.fen;
            EXPECT_EQ(pos->board.squares[c.rooks[index]], WhiteRook + (index & 1)) << c.fen;
        }
    }
}

// A refused FEN leaves the rules of the position the engine holds.
TEST_F(Chess960Test, RefusedFenKeepsTheRules) {
    Chess960Mode mode;
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1"));
    EXPECT_FALSE(setupFromFen("8/8/8/8/8/8/8/R3K2R w HA - 0 1"));   // no black king
    EXPECT_EQ(pos->castleRules[CastleWhiteShortIndex].rookFrom, G1);
    EXPECT_EQ(pos->castleRules[CastleWhiteLongIndex].rookFrom, B1);
}

// In Chess960 a castle is written as the king taking its own rook and read back the same way;
// the standard text still names the king's two-file step.
TEST_F(Chess960Test, CastlingTextBothWays) {
    struct Case { bool on; const char* fen; const char* text; int kingTo; };
    // clang-format off
    const Case cases[] = {
        { true,  "6kr/pppppppp/8/8/8/8/PPPPPPPP/6KR w Hh - 0 1", "g1h1", G1 },   // the king stays
        { true,  "5kr1/pppppppp/8/8/8/8/PPPPPPPP/5KR1 w Gg - 0 1", "f1g1", G1 },   // they swap
        { true,  "5kr1/pppppppp/8/8/8/8/PPPPPPPP/5KR1 b Gg - 0 1", "f8g8", G8 },
        { true,  "2rk4/pppppppp/8/8/8/8/PPPPPPPP/2RK4 w Cc - 0 1", "d1c1", C1 },
        { true,  "3rk3/pppppppp/8/8/8/8/PPPPPPPP/3RK3 w Dd - 0 1", "e1d1", C1 },   // the rook stays
        { true,  "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b HAha - 0 1", "b8a8", C8 },
        { true,  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", G1 },
        { false, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", G1 },
        { false, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", C8 },
    };
    // clang-format on
    for (const Case& c : cases) {
        pos->chess960 = chess960Setting = c.on;
        ASSERT_TRUE(setupFromFen(c.fen)) << c.fen;
        const Move castle = parseMove(c.text);
        EXPECT_EQ(castle, makeMoveCode(moveFrom(castle), c.kingTo, MoveCastle)) << c.fen << " " << c.text;
        EXPECT_EQ(moveText(castle), c.text) << c.fen;
        bool offered = false;
        for (Move m : legalMoves()) offered |= m == castle;
        EXPECT_TRUE(offered) << c.fen << " " << c.text;
    }

    // Without the right, or in standard chess, the king taking its rook is no castle.
    Chess960Mode mode;
    ASSERT_TRUE(setupFromFen("6kr/pppppppp/8/8/8/8/PPPPPPPP/6KR w h - 0 1"));
    EXPECT_EQ(moveFlags(parseMove("g1h1")), 0);
    pos->chess960 = chess960Setting = false;
    ASSERT_TRUE(setupFromFen(StartFen));
    EXPECT_EQ(moveFlags(parseMove("e1h1")), 0);
}

// Every legal move of every table position and of its children: the keys, the material and
// the slider sets carried by make-move equal a recomputation, and unmake restores the board
// and leaves the parent record as it was. Castling moves are also read back from their text.
TEST_F(Chess960Test, MakeUnmakeStayConsistentThroughEveryCastle) {
    Chess960Mode mode;
    int castles = 0;
    for (const Chess960Perft& row : chess960PerftTable(__FILE__)) {
        ASSERT_TRUE(setupFromFen(row.fen.c_str())) << row.fen;
        std::function<void(int)> walk = [&](int depth) {
            for (Move m : legalMoves()) {
                const Board         board = pos->board;
                const PositionState before = *pos->current;
                if (moveFlags(m) == MoveCastle) {
                    castles++;
                    EXPECT_EQ(parseMove(moveText(m).c_str()), m) << row.fen << " " << moveText(m);
                }
                makeMove(m);
                const PositionState& fresh = freshState();
                EXPECT_TRUE(sameIncrementalFields(fresh)) << row.fen << " " << moveText(m);
                for (Bitboard b = bishopsOnBoard() | rooksOnBoard() | queensOnBoard(); b;) {
                    int s = popLsb(b);
                    EXPECT_EQ(pos->current->attacks[s], fresh.attacks[s]) << row.fen << " " << moveText(m);
                }
                // A right goes exactly when its king or rook has left home.
                for (int index = 0; index < 4; index++) {
                    const CastleRule& rule = pos->castleRules[index];
                    const bool home = pos->board.squares[rule.kingFrom] == WhiteKing + (index & 1)
                                   && pos->board.squares[rule.rookFrom] == WhiteRook + (index & 1);
                    EXPECT_TRUE(home || !(pos->current->castleRights & castleRightOf(index)))
                        << row.fen << " " << moveText(m);
                }
                if (depth > 1) walk(depth - 1);
                unmakeMove(m);
                freshMaps();
                EXPECT_EQ(memcmp(&board, &pos->board, sizeof board), 0) << row.fen << " " << moveText(m);
                EXPECT_EQ(pos->current->key, before.key);
                EXPECT_EQ(pos->current->castleRights, before.castleRights);
            }
        };
        walk(2);
    }
    EXPECT_GT(castles, 100);
}

// Perft at depths 1 to 4 (deeper in the slow tests) against the table.
TEST_F(Chess960Test, PerftMatchesTheTable) {
    Chess960Mode mode;
    const std::vector<Chess960Perft> table = chess960PerftTable(__FILE__);
    ASSERT_GE(table.size(), 50u);
    searcher->pollDue = UINT64_MAX;   // nothing to read while counting
    for (const Chess960Perft& row : table) {
        ASSERT_TRUE(setupFromFen(row.fen.c_str())) << row.fen;
        for (int depth = 1; depth <= 4 && depth <= int(row.counts.size()); depth++) {
            freshMaps();
            EXPECT_EQ(perft(depth), row.counts[depth - 1]) << row.fen << " depth " << depth << " (" << row.note << ")";
        }
    }
}

// vesk-plus as a GUI drives it: the option, a Chess960 FEN, castling in the move list and in
// the answer, and the rights in "d".
TEST(Chess960ProtocolTest, PlusPlaysChess960WhenAsked) {
    START_READY_ENGINE(engine, "vesk-plus");
    engine.line("setoption name UCI_Chess960 value true");
    engine.line("position fen 5kr1/pppppppp/8/8/8/8/PPPPPPPP/5KR1 w Gg - 0 1 moves f1g1 f8g8");
    engine.line("d");
    std::vector<std::string> out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, "Fen: 5rk1/pppppppp/8/8/8/8/PPPPPPPP/5RK1 w - - 0 2"), 1) << joined(out);

    // White can only castle or push; a castle is answered as the king taking its rook.
    engine.line("position fen 1r2k3/8/8/8/8/8/8/R1K4R w HA - 0 1");
    engine.line("go perft 1");
    out = engine.until("Nodes searched");
    EXPECT_EQ(countPrefix(out, "c1a1: 1"), 1) << joined(out);
    EXPECT_EQ(countPrefix(out, "c1h1: 1"), 1) << joined(out);
    EXPECT_EQ(out.back(), "Nodes searched: 24");

    // The root move of "searchmoves" and the answer, in the same text.
    engine.line("position fen 5k2/8/8/8/8/8/8/4K2R w H - 0 1");
    engine.line("go depth 4 searchmoves e1h1");
    out = engine.until("bestmove");
    EXPECT_EQ(out.back().rfind("bestmove e1h1", 0), 0u) << joined(out);

    // Off again: standard text, and a Shredder field means nothing.
    engine.line("setoption name UCI_Chess960 value false");
    engine.line("position fen 4k3/8/8/8/8/8/8/4K2R w H - 0 1");
    engine.line("d");
    out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, "Fen: 4k3/8/8/8/8/8/8/4K2R w - - 0 1"), 1) << joined(out);
    engine.line("quit");
    EXPECT_EQ(engine.status(), 0);
}

// The option acts from the next "position": switched between "position" and "go", or during a
// search, it leaves the moves of the position on the board in the notation they were read in.
TEST(Chess960ProtocolTest, OptionChangeWaitsForTheNextPosition) {
    START_READY_ENGINE(engine, "vesk-plus");
    // Each case: the commands up to the count, the root moves it lists and those it must not.
    struct Case { std::vector<const char*> commands, listed, absent; };
    // clang-format off
    const Case cases[] = {
        // Read as Chess960, counted with the option off: each castle once, as the king taking
        // its rook.
        { { "setoption name UCI_Chess960 value true", "position fen 1r2k3/8/8/8/8/8/8/R1K4R w HA - 0 1",
            "setoption name UCI_Chess960 value false" }, { "c1a1: 1", "c1h1: 1" }, { "c1g1" } },
        // Read as standard, then the option on: e1g1 stays the castle's text until "position".
        { { "position fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "setoption name UCI_Chess960 value true" },
          { "e1g1: 1", "e1c1: 1" }, { "e1h1" } },
        // Sent during a search, the value is kept for the next "position".
        { { "setoption name UCI_Chess960 value false", "position fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
            "go infinite", "setoption name UCI_Chess960 value true", "stop",
            "position fen 4k3/8/8/8/8/8/8/R3K2R w HA - 0 1" }, { "e1h1: 1", "e1a1: 1" }, {} },
    };
    // clang-format on
    for (const Case& c : cases) {
        for (const char* command : c.commands) {
            engine.line(command);
            if (!strcmp(command, "stop")) engine.until("bestmove");
        }
        engine.line("go perft 1");
        std::vector<std::string> out = engine.until("Nodes searched");
        for (const char* move : c.listed) EXPECT_EQ(countPrefix(out, move), 1) << c.commands.back() << "\n" << joined(out);
        for (const char* move : c.absent) EXPECT_EQ(countPrefix(out, move), 0) << c.commands.back() << "\n" << joined(out);
    }

    // The only mate is the long castle (the rook lands on d1), read as Chess960 and searched
    // with the option off.
    engine.line("setoption name UCI_Chess960 value true");
    engine.line("position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1");
    engine.line("setoption name UCI_Chess960 value false");
    engine.line("go depth 3");
    std::vector<std::string> out = engine.until("bestmove");
    EXPECT_EQ(out.back().rfind("bestmove b1a1", 0), 0u) << joined(out);
    engine.line("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1");   // read as standard now
    engine.line("d");
    out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, "Fen: 4k3/8/8/8/8/8/8/5RK1 b - -"), 1) << joined(out);
    engine.line("quit");
    EXPECT_EQ(engine.status(), 0);
}

// The other programs have no such option: it names nothing, and they stay in standard chess.
TEST(Chess960ProtocolTest, OtherProgramsIgnoreTheOption) {
    START_READY_ENGINE(engine, "vesk");
    engine.line("setoption name UCI_Chess960 value true");
    engine.line("position fen 4k3/8/8/8/8/8/8/4K2R w H - 0 1");
    engine.line("d");
    std::vector<std::string> out = engine.until("Key: ");
    EXPECT_EQ(countPrefix(out, "Fen: 4k3/8/8/8/8/8/8/4K2R w - - 0 1"), 1) << joined(out);
    engine.line("quit");
    EXPECT_EQ(engine.status(), 0);
}

}  // namespace
