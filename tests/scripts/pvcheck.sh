#!/usr/bin/env bash
# vesk-tool pvcheck on small logs in the form a UCI adapter writes: a line that runs past a
# fifty-move draw and one that runs past a threefold repetition are each counted once, and a
# legal line longer than the engine's state stack (a 169-ply game) is judged without a fault.
set -u
bin=${1:?usage: pvcheck.sh BIN_DIR}
tool=$bin/vesk-tool
[ -x "$tool" ] || { echo "no vesk-tool in $bin"; exit 1; }
failures=0
check() {   # name, expected summary, log text
    local got
    got=$(printf '%s\n' "$3" | "$tool" pvcheck 2>&1)
    if [ "$got" = "$2" ]; then echo "PASS: $1"; else echo "FAIL: $1: got '$got'"; failures=$((failures + 1)); fi
}
check "a line past the fifty-move draw" \
    "pv lines 1, past fifty-move rule 1, past threefold repetition 0, illegal 0" \
    "$(printf '%s\n' 'Adapter->Engine: position fen 3q2k1/7p/8/8/R3n3/8/8/6K1 w - - 99 80' \
                      'Engine->Adapter: info depth 12 score cp 0 pv a4a1 d8d1 a1d1')"
check "a line past a threefold repetition" \
    "pv lines 1, past fifty-move rule 0, past threefold repetition 1, illegal 0" \
    "$(printf '%s\n' 'Adapter->Engine: position startpos' \
                      'Engine->Adapter: info depth 9 pv g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3')"
check "a line longer than the state stack" \
    "pv lines 1, past fifty-move rule 0, past threefold repetition 0, illegal 0" \
    "$(printf '%s\n' 'Adapter->Engine: position startpos' \
                      'Engine->Adapter: info depth 30 pv b1c3 g8f6 g1f3 b8c6 e2e3 e7e6 f1d3 f8d6 c3b5 e8g8 b5d6 c7d6 e1g1 f6d5 c2c3 a7a6 h2h4 c6e5 f3e5 d6e5 d1g4 f7f5 g4g3 e5e4 d3c4 g7g6 c4d5 e6d5 h4h5 d8f6 b2b4 f8e8 c1b2 a6a5 h5g6 h7g6 b4b5 b7b6 b2a3 c8b7 g3c7 b7c8 a3d6 e8e6 d6f4 g6g5 f4g3 f6e7 f2f3 e6h6 c7e5 e7e5 g3e5 d7d6 e5d4 c8d7 f3e4 f5e4 a2a4 a8b8 f1f6 h6f6 d4f6 g5g4 f6e7 g8f7 e7d6 b8h8 d6e5 h8h6 a1f1 f7e6 e5g7 h6h7 g7d4 h7f7 f1a1 f7f8 d4b6 f8a8 b6c7 a8a7 b5b6 a7b7 g1f2 d7e8 f2g3 e6f5 a1f1 f5e6 g3g4 e8a4 f1a1 a4b3 a1a5 e6d7 g4f5 d7c6 g2g4 b3c4 g4g5 c4d3 g5g6 d3f1 g6g7 f1h3 f5f6 b7b6 c7b6 c6b6 g7g8q b6a5 g8d5 a5b6 d5e4 h3d7 e4b4 b6c7 e3e4 d7c6 e4e5 c6f3 e5e6 f3g2 e6e7 g2c6 b4d4 c6d7 e7e8q d7e8 d4e5 c7b6 e5e8 b6c7 f6e5 c7b6 d2d4 b6c7 d4d5 c7b6 d5d6 b6b7 e8b5 b7c8 b5c6 c8b8 c6b6 b8a8 b6d8 a8b7 d8e7 b7b8 e7f8 b8b7 f8g7 b7b8 g7h8 b8b7 h8h7 b7b8 h7g8 b8a7 d6d7 a7b7 g8d5 b7a7 d7d8q a7a6 d8a5')"
echo "pvcheck: $((3 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
