// Per-move leaf counts on positions from random games, against stockfish's "go perft" as an
// independent oracle. Skipped when stockfish is not installed.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include "tests/support/legal_moves.h"
#include "uci/startup.h"

namespace {

using namespace support;
// Leaf counts keyed by move text. The map is ordered by key, so two of them compare equal whatever
// order the moves were generated in.
typedef std::map<std::string, uint64_t> Divide;

// Leaves below the current position, through the same legality test as the search.
uint64_t leaves(int depth) {
    std::vector<Move> legal = legalMoves();
    // The last ply is counted from the move list without playing it. Depth 0 counts the position
    // itself as one leaf, which ownDivide(1) relies on.
    if (depth <= 1) return depth == 1 ? legal.size() : 1;
    uint64_t total = 0;
    for (Move m : legal) {
        playIfLegal(m);
        total += leaves(depth - 1);
        unmakeMove(m);
        freshMaps();
    }
    return total;
}

// Splits the count by root move: at depth 3 each legal move is played and credited with leaves(2)
// from the position after it.
Divide ownDivide(int depth) {
    Divide counts;
    for (Move m : legalMoves()) {
        playIfLegal(m);
        counts[moveText(m)] = leaves(depth - 1);
        unmakeMove(m);
        freshMaps();
    }
    return counts;
}

std::string stockfishPath() {
    // The first executable path wins; an empty result makes the test skip.
    for (const char* path : { "/usr/games/stockfish", "/usr/bin/stockfish", "/usr/local/bin/stockfish" })
        if (access(path, X_OK) == 0) return path;
    return "";
}

// One stockfish run for every position: "position fen" and "go perft" per position, and each
// answer read back as its "move: count" lines up to "Nodes searched".
std::vector<Divide> stockfishDivides(const std::string& engine, const std::vector<std::pair<std::string, int>>& jobs) {
    // mkstemp writes the real name over the X's, so this must be a writable array. Only the name
    // is kept; the streams and the shell reopen the file.
    char input[] = "/tmp/vesk-oracle-in-XXXXXX";
    int fd = mkstemp(input);
    if (fd < 0) return {};
    close(fd);
    std::string output = std::string(input) + ".out";
    {
        // The inner scope closes the stream, so all commands are on disk before the engine reads
        // them.
        std::ofstream commands(input);
        for (const auto& job : jobs) commands << "position fen " << job.first << "\ngo perft " << job.second << "\n";
        commands << "quit\n";
    }
    std::string command = engine + " < " + input + " > " + output + " 2>/dev/null";
    std::vector<Divide> divides;
    if (system(command.c_str()) == 0) {
        std::ifstream answers(output);
        std::string line;
        Divide current;
        while (std::getline(answers, line)) {
            size_t colon = line.find(": ");
            // This line ends one position's answer. Move lines have the colon at index 4 ("e2e4:
            // 20") or 5 ("e7e8q: 1"); a line without one gives npos and fails the range test.
            if (line.rfind("Nodes searched", 0) == 0) {
                divides.push_back(current);
                current.clear();
            } else if (colon >= 4 && colon <= 5 && line[0] >= 'a' && line[0] <= 'h')
                current[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
        }
    }
    remove(input);
    remove(output.c_str());
    return divides;
}

TEST(PerftOracle, RandomGamePositionsAgreeWithStockfish) {
    const std::string engine = stockfishPath();
    if (engine.empty()) GTEST_SKIP() << "stockfish is not installed: oracle comparison skipped";
    initEngine();

    // Positions every few plies of random games from the varied starts; every tenth one a ply deeper.
    std::mt19937_64 rng(99);
    std::vector<std::pair<std::string, int>> jobs;
    // The total is tested only between rounds, so it can pass 300. Later rounds play longer games
    // (60, 80, 100 plies) and shift the sample: round 0 takes plies 0, 7, 14, round 1 takes 1, 8,
    // 15.
    for (int round = 0; jobs.size() < 300; ++round)
        for (const std::string& start : variedStarts()) {
            ASSERT_TRUE(setupFromFen(start.c_str()));
            for (int ply = 0; ply < 60 + 20 * round; ++ply) {
                std::vector<Move> legal = legalMoves();
                if (legal.empty()) break;
                if (ply % 7 == round % 7) jobs.push_back({ currentFen(), jobs.size() % 10 == 9 ? 4 : 3 });
                playIfLegal(legal[rng() % legal.size()]);
                // Moving the state back to the root after each ply keeps a long game from climbing
                // the state stack.
                pos->states[0] = *pos->current;
                pos->current = pos->states;
                pos->gamePly = 0;
            }
        }

    std::vector<Divide> theirs = stockfishDivides(engine, jobs);
    // Answers are matched to jobs by index alone, so the counts must agree first.
    ASSERT_EQ(theirs.size(), jobs.size()) << "stockfish did not answer every position";
    int mismatches = 0;
    for (size_t i = 0; i < jobs.size() && mismatches < 5; ++i) {
        ASSERT_TRUE(setupFromFen(jobs[i].first.c_str())) << jobs[i].first;
        freshMaps();
        Divide ours = ownDivide(jobs[i].second);
        if (ours != theirs[i]) {
            ++mismatches;
            std::ostringstream diff;
            for (const auto& [move, count] : theirs[i])
                if (!ours.count(move) || ours[move] != count)
                    diff << " " << move << " ours " << (ours.count(move) ? std::to_string(ours[move]) : "missing")
                         << " theirs " << count;
            // The first pass finds moves missing or counted differently here; this one finds moves
            // stockfish does not list.
            for (const auto& [move, count] : ours)
                if (!theirs[i].count(move)) diff << " " << move << " only ours (" << count << ")";
            ADD_FAILURE() << jobs[i].first << " depth " << jobs[i].second << ":" << diff.str();
        }
    }
}

}  // namespace
