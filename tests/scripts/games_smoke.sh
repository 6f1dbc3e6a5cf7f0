#!/usr/bin/env bash
# Complete games of Vesk through a real GUI (xboard, with polyglot as its UCI adapter, on a
# headless display) against a weakened stockfish: two at 1 s + 0.01 s, one at a fixed
# second per move (which polyglot sends as "go movetime") and one at fixed depth, and two
# Chess960 games of vesk-plus. Every game must end by the rules, with no time loss, illegal
# move or crash.
# Then the harness itself is made to face an engine that plays an illegal move, one that
# dies and one that oversteps its clock, so that a clean result above means something.
#   bash games_smoke.sh <bin-dir>
set -u
bin=${1:?usage: games_smoke.sh <bin-dir>}
here=$(cd "$(dirname "$0")" && pwd)
games=$here/../games
vesk=$bin/vesk
[ -x "$vesk" ] || { echo "FAIL: no engine at $vesk"; exit 1; }

have() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ] || [ -x "/usr/bin/$1" ]; }
missing=""
for t in xboard polyglot Xvfb stockfish; do have "$t" || missing+=" $t"; done
if [ -n "$missing" ]; then
  echo "SKIP: games need$missing (scripts/install-deps installs them)"
  exit 0
fi
if [ -x /usr/games/stockfish ]; then stockfish=/usr/games/stockfish; else stockfish=$(command -v stockfish); fi

work=$(mktemp -d "${TMPDIR:-/tmp}/games_smoke.XXXXXX")
fails=0
# A failed run keeps its match folders (PGN, GUI and adapter logs) for a look afterwards.
trap '[ $fails -eq 0 ] && rm -rf "$work" || echo "match folders kept in $work"' EXIT
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

weak=(-b "$stockfish" -B "Skill Level=1")
bash "$games/run-match" -a "$vesk" "${weak[@]}" -tc 1+0.01 -n 2 -o "$work/blitz" ||
  fail "Vesk at 1 s + 0.01 s"
bash "$games/run-match" -a "$vesk" "${weak[@]}" -st 1 -n 1 -o "$work/movetime" ||
  fail "Vesk at 1 s per move"
grep -q "over the time:   0 moves" "$work/movetime/summary.txt" ||
  fail "Vesk took longer than its second per move: $(grep -A5 'over the time' "$work/movetime/summary.txt")"
bash "$games/run-match" -a "$vesk" "${weak[@]}" -depth 6 -n 1 -o "$work/depth" ||
  fail "Vesk at depth 6"
if [ -x "$bin/vesk-plus" ]; then
  bash "$games/run-match" -a "$bin/vesk-plus" "${weak[@]}" -tc 1+0.01 -n 2 -chess960 \
    -positions "$games/openings960.fen" -o "$work/chess960" || fail "vesk-plus at Chess960"
fi

# Each deliberate fault must fail the match and be counted against the faulty engine.
faulty() { # mode, the summary line it must produce
  local mode=$1 want=$2
  STOCKFISH=$stockfish bash "$games/run-match" -a "$games/faulty-engine $mode 2" -name Faulty \
    "${weak[@]}" -tc 1+0.01 -n 1 -timeout 60 -o "$work/$mode" >/dev/null
  local status=$?
  [ $status -eq 1 ] || fail "the harness gave status $status for an engine with fault '$mode'"
  grep -q "^$want" "$work/$mode/summary.txt" ||
    { fail "the harness did not report fault '$mode' as '$want'"; cat "$work/$mode/summary.txt"; }
}
faulty illegal "illegal moves:   Faulty 1,"
faulty crash "crashes:         Faulty 1,"
faulty slow "time losses:     Faulty 1,"

[ $fails -eq 0 ] && echo "PASS: games_smoke" || echo "FAILED: $fails check(s)"
[ $fails -eq 0 ]
