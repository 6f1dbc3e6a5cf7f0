// tests/support/chess960_table.h: the Chess960 perft table (tests/chess960/perft.txt) and a
// switch that plays Chess960 for the length of a test
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "board/castling.h"

namespace support {

struct Chess960Perft {
    std::string           fen;
    std::vector<uint64_t> counts;   // counts[d - 1] leaves at depth d
    std::string           note;     // what the position tests
};

// The lines "FEN;counts;note", comments and blank lines skipped. The file sits beside this
// header's tests folder, found from the including test's own path.
inline std::vector<Chess960Perft> chess960PerftTable(const std::string& testFile) {
    std::string dir = testFile.substr(0, testFile.find_last_of('/'));
    if (dir.size() > 5 && dir.compare(dir.size() - 5, 5, "/slow") == 0) dir.resize(dir.size() - 5);
    std::ifstream in(dir + "/chess960/perft.txt");
    std::vector<Chess960Perft> table;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t a = line.find(';'), b = line.find(';', a + 1);
        Chess960Perft row{ line.substr(0, a), {}, line.substr(b + 1) };
        std::istringstream counts(line.substr(a + 1, b - a - 1));
        for (uint64_t n; counts >> n;) row.counts.push_back(n);
        table.push_back(row);
    }
    return table;
}

// Chess960 on while it lives, off again afterwards (the engine's default).
struct Chess960Mode {
    Chess960Mode()  { pos->chess960 = chess960Setting = true; }
    ~Chess960Mode() { pos->chess960 = chess960Setting = false; }
};

}  // namespace support
