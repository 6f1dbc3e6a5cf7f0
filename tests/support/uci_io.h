// tests/support/uci_io.h: the command loop's standard output into a string, standard input from text
#pragma once
#include <unistd.h>
#include <cstdio>
#include <string>
#include "base/platform.h"

namespace support {

// Everything printed to standard output while it lives; text() ends the capture.
struct OutputCapture {
    int   saved;
    FILE* file;
    bool  open = true;
    OutputCapture() {
        fflush(stdout);
        saved = dup(1);
        file  = tmpfile();
        dup2(fileno(file), 1);
    }
    std::string text() {
        finish();
        std::string out;
        char chunk[4096];
        rewind(file);
        for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) out.append(chunk, got);
        return out;
    }
    void finish() {
        if (!open) return;
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        open = false;
    }
    ~OutputCapture() {
        finish();
        fclose(file);
    }
};

// Standard input becomes a pipe holding the text (small: it must fit the pipe), left open
// for more unless closed; the real input comes back at the end.
struct InputFeed {
    int saved;
    int writer = -1;
    explicit InputFeed(const std::string& text, bool closeAfter = false) {
        saved = dup(0);
        int ends[2];
        if (pipe(ends)) return;
        dup2(ends[0], 0);
        close(ends[0]);
        writer = ends[1];
        prepareInput();
        if (write(writer, text.data(), text.size()) != ssize_t(text.size())) return;
        if (closeAfter) closeInput();
    }
    void closeInput() {
        if (writer >= 0) close(writer);
        writer = -1;
    }
    ~InputFeed() {
        closeInput();
        dup2(saved, 0);
        close(saved);
        prepareInput();
    }
};

// The 64-bit engines' names (banner and id name) on the processor the tests run on.
#if defined(__aarch64__)
inline const char Name64[]   = "Vesk 1.1 arm64";
inline const char NamePlus[] = "Vesk 1.1 Plus arm64";
#else
inline const char Name64[]   = "Vesk 1.1 x64";
inline const char NamePlus[] = "Vesk 1.1 Plus x64";
#endif

// The option lines of "uci", up to "uciok", in the full and in the basic build.
inline const char FullOptions[] =
    "option name Hash type spin min 4 max 1024 default 64\n"
    "option name Ponder type check default false\n"
    "option name MultiPV type spin min 1 max 64 default 1\n"
    "option name Clear Hash type button\n"
    "option name Aspiration Search type check default true\n"
    "option name 1/2 Ply Search type check default false\n"
    "option name Extended Info type check default true\n"
    "option name Space Evaluation type check default false\n"
    "option name Favor type combo default None var White var None var Black\n"
    "option name +- Evaluation type button\n"
    "option name = Evaluation type button\n"
    "option name -+ Evaluation type button\n"
    "uciok\n";

inline const char BasicOptions[] =
    "option name Hash type spin min 4 max 1024 default 64\n"
    "option name Ponder type check default false\n"
    "option name MultiPV type spin min 1 max 64 default 1\n"
    "option name Clear Hash type button\n"
    "uciok\n";

// vesk-plus lists the full set, then the options only it has.
// vesk-plus: a larger table, and its own options after the full set.
inline const std::string PlusOptions =
    "option name Hash type spin min 4 max 65536 default 64\n" +
    std::string(FullOptions + sizeof "option name Hash type spin min 4 max 1024 default 64\n" - 1,
                FullOptions + sizeof FullOptions - sizeof "uciok\n") +
    "option name Threads type spin min 1 max 256 default 1\n"
    "option name UCI_Chess960 type check default false\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin min 1000 max 2150 default 1500\n"
    "uciok\n";

}  // namespace support
