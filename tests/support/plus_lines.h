// tests/support/plus_lines.h: vesk-plus's info lines in the form the three other programs print
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace support {

// vesk-plus adds what GUIs show to every line with a depth (seldepth, nodes, nps, hashfull,
// time, in the order GUIs know) and puts the depth on the closing line; the other programs
// print "info depth D" alone when an iteration begins, "info multipv M depth D score ... nodes
// N nps X pv ..." for the lines of MultiPV, and "info nodes N score X" before bestmove. This
// gives a line of vesk-plus in their words, so that the searches can be compared move for
// move and node for node; other lines come back as they are.
inline std::string asPlainLine(const std::string& line) {
    if (line.rfind("info depth ", 0) != 0) return line;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    std::string depth, multipv, score, nodes, nps, pv;
    for (size_t i = 1; i < words.size(); i++) {
        const std::string& w = words[i];
        if (w == "pv") {
            for (size_t j = i + 1; j < words.size(); j++) pv += " " + words[j];
            break;
        }
        if (i + 1 >= words.size()) break;
        if (w == "depth") depth = words[++i];
        else if (w == "multipv") multipv = words[++i];
        else if (w == "nodes") nodes = words[++i];
        else if (w == "nps") nps = words[++i];
        else if (w == "seldepth" || w == "hashfull" || w == "time") ++i;
        else if (w == "score") {
            score = words[i + 1] + " " + words[i + 2];
            i += 2;
            if (i + 1 < words.size() && (words[i + 1] == "lowerbound" || words[i + 1] == "upperbound")) score += " " + words[++i];
        }
    }
    if (score.empty()) return "info depth " + depth;
    if (pv.empty()) return "info nodes " + nodes + " score " + score;
    size_t      seldepthAt = line.find(" seldepth ");
    std::string seldepth   = line.substr(seldepthAt, line.find(' ', seldepthAt + 10) - seldepthAt);
    if (!multipv.empty()) return "info multipv " + multipv + " depth " + depth + " score " + score + " nodes " + nodes + " nps " + nps + " pv" + pv;
    return "info depth " + depth + seldepth + " score " + score + " nodes " + nodes + " nps " + nps + " pv" + pv;
}

inline std::vector<std::string> asPlainLines(const std::vector<std::string>& lines) {
    std::vector<std::string> plain;
    for (const std::string& line : lines) plain.push_back(asPlainLine(line));
    return plain;
}

}  // namespace support
