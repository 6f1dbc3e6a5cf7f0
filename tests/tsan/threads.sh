#!/usr/bin/env bash
# vesk-plus (a ThreadSanitizer build of it, from make tsan) through searches on several
# threads and the commands that act on a search or between searches: a fixed depth, stop,
# ponderhit, isready and setoption during a search, ucinewgame, a new Hash size, Clear Hash
# and other thread counts between searches, and quit in the middle of one. Each go gets
# exactly one bestmove, the engine ends with status 0, and ThreadSanitizer reports nothing
# beyond the suppressions beside this script (each says which race it is and why it is safe).
#   bash tests/tsan/threads.sh <vesk-plus>
set -u
engine=${1:?usage: threads.sh <vesk-plus>}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$engine" ] || { echo "FAIL: no engine at $engine"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-tsan.XXXXXX")
trap 'exec 3>&- 2>/dev/null; kill "$session" 2>/dev/null; rm -rf "$work"' EXIT
export TSAN_OPTIONS="suppressions=$here/suppressions.txt halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { echo "PASS: $*"; }

mkfifo "$work/in"
timeout 900 "$engine" <"$work/in" >"$work/out" 2>"$work/err" &
session=$!
exec 3>"$work/in"
send() { printf '%s\n' "$@" >&3; }
count() { grep -c "^$1" "$work/out"; }
# Waits until the output holds n lines that start with the word, at most the given seconds.
await() { # word, n, seconds, what
  local tries=$(($3 * 10))
  while [ "$(count "$1")" -lt "$2" ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  [ "$(count "$1")" -ge "$2" ] || { fail "$4: no $1 after $3 s"; return 1; }
}
# One bestmove per go: after the n-th go, n bestmove lines and never more.
answered() { # n, what
  await bestmove "$1" 300 "$2" || return
  send isready
  await readyok "$((ready += 1))" 60 "$2: isready after the search"
  [ "$(count bestmove)" -eq "$1" ] && pass "$2" || fail "$2: $(count bestmove) bestmove lines after $1 go"
}
ready=0
middlegame="r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8"
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

send uci "setoption name Threads value 4" isready
await readyok $((ready += 1)) 60 "start-up" || exit 1
send "position startpos" "go depth 12"
answered 1 "go depth 12 at Threads 4"
send "position fen $middlegame" "go infinite"
sleep 2
send isready
await readyok $((ready += 1)) 60 "isready during the search"
send "setoption name MultiPV value 1" "stop"
answered 2 "stop at Threads 4"
send "setoption name Ponder value true" "position startpos moves e2e4" "go ponder wtime 4000 btime 4000"
sleep 1
send ponderhit
answered 3 "ponderhit at Threads 4"
send ucinewgame "setoption name Hash value 16" "position fen $kiwipete" "go depth 12"
answered 4 "ucinewgame and Hash 16, then go depth 12"
send "setoption name Threads value 2" "setoption name Clear Hash" "position fen $middlegame" "go depth 10"
answered 5 "Threads 2 and Clear Hash, then go depth 10"
send "setoption name Threads value 8" "setoption name Hash value 32" "go nodes 300000"
answered 6 "Threads 8 and Hash 32, then go nodes"
send "position startpos" "go infinite"
sleep 2
send quit
wait "$session"
status=$?
exec 3>&-
[ $status -eq 0 ] && pass "quit during a search at Threads 8 ends the engine, status 0" ||
  fail "the engine ended with status $status"
[ "$(count bestmove)" -eq 6 ] || fail "$(count bestmove) bestmove lines in all, not 6"

reports=$(grep -c '^WARNING: ThreadSanitizer' "$work/err")
if [ "$reports" -eq 0 ]; then
  pass "no ThreadSanitizer report"
else
  fail "$reports ThreadSanitizer reports"
  head -n 120 "$work/err"
fi
echo "tsan: $failed failed"
[ $failed -eq 0 ]
