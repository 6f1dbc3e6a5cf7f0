#!/usr/bin/env bash
# vesk-plus's Threads option, through the built programs:
#  - at Threads 1 it searches as vesk does (the same lines and node counts of go depth), also
#    after searches at other counts once the tables and the game are fresh again;
#  - at Threads 4 every go gets exactly one bestmove whatever ends it: stop, ponderhit, a node
#    limit (which counts the nodes of every thread), a mate limit, a depth, quit or the end of
#    input in the middle of a search;
#  - Threads and Hash changed between searches leave a working engine;
#  - at Threads 8 every move printed (each pv, each bestmove and ponder move) over many short
#    searches is legal in its position (vesk-tool pvcheck replays them).
set -u
bin=${1:?usage: threads.sh BIN_DIR}
plus=$bin/vesk-plus vesk=$bin/vesk tool=$bin/vesk-tool
[ -x "$plus" ] || { echo "SKIP: no vesk-plus in $bin"; exit 0; }
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-threads.XXXXXX")
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { echo "PASS: $*"; }

# The search lines of a script of commands, without what depends on the clock (nps, time);
# each go waits for its bestmove before the next command goes in. vesk-plus's lines are read
# in vesk's words: the line that starts an iteration is "info depth N" alone, the closing one
# "info nodes N score S", and no line has the table's fill.
lines() { # engine, commands...
  local engine=$1 command searches=0 tries
  shift
  : >"$work/lines.out"
  { for command in "$@"; do
      echo "$command"
      [[ $command == go* ]] || continue
      searches=$((searches + 1)) tries=600
      while [ "$(grep -c '^bestmove' "$work/lines.out")" -lt $searches ] && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
      done
    done
    echo quit; } | "$engine" >>"$work/lines.out" 2>&1
  sed -E 's/^(info depth [0-9]+) seldepth [0-9]+ nodes [0-9]+ nps [0-9]+ hashfull [0-9]+ time [0-9]+$/\1/
    s/^info depth [0-9]+ seldepth [0-9]+ (score [a-z]+ -?[0-9]+) nodes ([0-9]+) nps [0-9]+ hashfull [0-9]+ time [0-9]+$/info nodes \2 \1/
    s/ hashfull [0-9]+//' "$work/lines.out" |
    grep -E '^(info depth [0-9]+ seldepth|info nodes|bestmove)' | sed 's/ nps [0-9]*//; s/ time [0-9]*//'
}

middlegame="r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8"
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
endgame="8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"

# Threads 1 is vesk: the same lines for go depth, alone and after a search at Threads 4 once
# Clear Hash and ucinewgame have made the tables and the game fresh.
for position in "$middlegame" "$kiwipete" "$endgame"; do
  want=$(lines "$vesk" "position fen $position" "go depth 10")
  got=$(lines "$plus" "setoption name Threads value 1" "position fen $position" "go depth 10")
  again=$(lines "$plus" "setoption name Threads value 4" "position fen $position" "go depth 9" \
    "setoption name Threads value 1" "setoption name Clear Hash" ucinewgame "position fen $position" "go depth 10" |
    awk '/^bestmove/ { if (++n == 2) print; next } n == 1')
  [ -n "$want" ] && [ "$got" = "$want" ] && pass "Threads 1 searches as vesk: ${position%% *}" ||
    { fail "Threads 1 differs from vesk in ${position%% *}"; diff <(echo "$want") <(echo "$got") | head -5; }
  [ "$again" = "$want" ] && pass "Threads 1 after Threads 4, Clear Hash and ucinewgame: ${position%% *}" ||
    { fail "Threads 1 after Threads 4 differs in ${position%% *}"; diff <(echo "$want") <(echo "$again") | head -5; }
done

# A session on a fifo: commands go in on descriptor 3, the output collects in $work/out.
start() {
  rm -f "$work/in" "$work/out"
  mkfifo "$work/in"
  timeout 300 "$plus" <"$work/in" >"$work/out" 2>&1 &
  session=$!
  exec 3>"$work/in"
  send uci "setoption name Threads value $1" isready
  await readyok 1 20
}
send() { printf '%s\n' "$@" >&3; }
count() { grep -c "^$1" "$work/out"; }
await() { # word, count, seconds
  local tries=$(($3 * 10))
  while [ "$(count "$1")" -lt "$2" ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  [ "$(count "$1")" -ge "$2" ]
}
# Ends the session the given way (quit or close), in the middle of a search; the status and
# the seconds it took.
finish() {
  local begun
  begun=$(date +%s)
  if [ "$1" = quit ]; then send quit; else exec 3>&-; fi
  wait "$session"
  status=$?
  exec 3>&- 2>/dev/null
  took=$(($(date +%s) - begun))
}

start 4
ready=1 answers=0
# Each case: the commands, then what ends the search once it runs (a command, or nothing
# when a limit ends it).
check_go() { # what, end command or "", commands...
  local what=$1 ender=$2
  shift 2
  send "$@"
  if [ -n "$ender" ]; then sleep 0.5; send "$ender"; fi
  answers=$((answers + 1))
  await bestmove "$answers" 60
  send isready
  ready=$((ready + 1))
  await readyok "$ready" 20
  [ "$(count bestmove)" -eq "$answers" ] && pass "Threads 4, one bestmove: $what" ||
    fail "Threads 4, $what: $(count bestmove) bestmove lines after $answers searches"
}
check_go "stop" stop "position fen $middlegame" "go infinite"
check_go "ponderhit" ponderhit "setoption name Ponder value true" "position startpos moves e2e4" "go ponder wtime 2000 btime 2000"
check_go "stop while pondering" stop "position startpos moves e2e4 e7e5" "go ponder wtime 2000 btime 2000"
check_go "a node limit" "" "position fen $kiwipete" "go nodes 200000"
# The limit counts every searcher's nodes, as the closing line does: it ends a little past
# it (by up to a poll interval of the main searcher and 1024 nodes a helper), never at four
# times the limit as it did when it counted the main searcher's alone.
nodes=$(grep -B1 '^bestmove' "$work/out" | grep '^info' | tail -1 | sed -E 's/.* nodes ([0-9]+).*/\1/')
[ "${nodes:-0}" -ge 200000 ] && [ "$nodes" -lt 400000 ] && pass "Threads 4, go nodes 200000 searches $nodes in all" ||
  fail "Threads 4, go nodes 200000 searched ${nodes:-no count} in all"
check_go "a mate limit" "" "position fen k7/8/2K5/8/8/8/8/7Q w - - 0 80" "go mate 2"
check_go "a depth" "" "position fen $endgame" "go depth 14"
check_go "movetime" "" "position startpos" "go movetime 300"
check_go "a clock" "" "position startpos" "go wtime 3000 btime 3000 winc 10 binc 10"
grep -q '^info nodes [0-9]* score mate 2$\|score mate 2 ' "$work/out" && pass "Threads 4 finds the mate in two" ||
  fail "no mate in two at Threads 4"
# Threads and Hash between searches; the new count acts at the next go.
check_go "Threads 2, Hash 16" "" "setoption name Threads value 2" "setoption name Hash value 16" \
  "position fen $middlegame" "go depth 11"
check_go "Threads 8, Hash 128" "" "setoption name Threads value 8" "setoption name Hash value 128" "go depth 11"
check_go "Threads 3 set during the search" stop "go infinite" "setoption name Threads value 3"
check_go "Threads 1 again" "" "setoption name Threads value 1" "ucinewgame" "go depth 10"
send "setoption name Threads value 4" "go infinite"
sleep 1
finish quit
[ $status -eq 0 ] && [ $took -le 3 ] && [ "$(count bestmove)" -eq "$answers" ] &&
  pass "Threads 4, quit during a search: status 0 at once, no answer" ||
  fail "Threads 4, quit during a search: status $status after $took s, $(count bestmove) answers"

start 4
send "position fen $middlegame" "go infinite"
sleep 1
finish close
[ $status -eq 0 ] && [ $took -le 3 ] && [ "$(count bestmove)" -eq 1 ] &&
  pass "Threads 4, the end of input during a search: one bestmove, status 0" ||
  fail "Threads 4, the end of input during a search: status $status after $took s, $(count bestmove) answers"

# Threads 8: every printed move is legal. The session is written down the way an adapter
# logs it, a bestmove and its ponder move as one more line, and vesk-tool replays it all.
start 8
answers=0
for fen in $(sed -n '1,40p' "$here/games/openings.fen" | tr ' ' '_') \
           "$(tr ' ' '_' <<<"$kiwipete")" "$(tr ' ' '_' <<<"$endgame")"; do
  seen=$(wc -l <"$work/out")
  send "position fen ${fen//_/ }" "go movetime 60"
  answers=$((answers + 1))
  await bestmove "$answers" 20
  echo "Adapter->Engine: position fen ${fen//_/ }" >>"$work/log"
  tail -n +$((seen + 1)) "$work/out" |
    awk '/^info .* pv / { print "Engine->Adapter: " $0 }
         /^bestmove/ { line = "Engine->Adapter: info pv " $2; if ($3 == "ponder") line = line " " $4; print line }' >>"$work/log"
done
finish quit
searches=$(count bestmove)
verdict=$("$tool" pvcheck <"$work/log")
case $verdict in
  *"illegal 0") [ "$searches" -eq 42 ] && pass "Threads 8: $searches searches, every printed move legal ($verdict)" ||
    fail "Threads 8: $searches answers to 42 searches" ;;
  *) fail "Threads 8: $verdict" ;;
esac

# Options during a search at Threads 4: one that does not end the search leaves the helpers
# searching (the engine keeps more than one core busy), a Threads change waits for the next go,
# and the printed node count never falls within the search.
cpu_ticks() { # utime + stime of the engine under the session's timeout
  local pid
  pid=$(pgrep -P "$session" | head -1)
  awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0
}
start 4
send "position fen $middlegame" "go infinite"
sleep 1
send "setoption name Clear Hash" "setoption name Threads value 1" "setoption name Ponder value false"
sleep 0.3
before=$(cpu_ticks)
sleep 1.5
after=$(cpu_ticks)
send stop
await bestmove 1 20
hz=$(getconf CLK_TCK)
cores=$(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.1f", t / hz / 1.5 }')
awk -v c="$cores" 'BEGIN { exit !(c > 1.5) }' && pass "Threads 4, options during a search: the helpers go on ($cores cores)" ||
  fail "Threads 4, options during a search: $cores cores for the rest of it"
falls=$(grep -E '^info (depth [0-9]+ seldepth [0-9]+ .*)?nodes ' "$work/out" | sed 's/.* nodes \([0-9]*\).*/\1/' |
  awk 'NR > 1 && $1 < last { n++ } { last = $1 } END { print n + 0 }')
[ "$falls" -eq 0 ] && pass "Threads 4, Threads 1 set during a search: the node count never falls" ||
  fail "Threads 4, Threads 1 set during a search: the node count fell $falls times"
send "go depth 8"
await bestmove 2 20
send isready
await readyok 2 20
[ "$(pgrep -P "$session" | xargs -r -I{} ls /proc/{}/task | wc -l)" -eq 1 ] &&
  pass "Threads 1 set during a search acts at the next go" || fail "Threads 1 set during a search: helpers left after the next go"
finish quit

# At Threads 8 the line printed with a mate score is the line it was found with: it never goes
# on past the mate it announces (a walk of the shared tables could run into a helper's longer
# line). King-and-queen, king-and-rook and a few middlegame mates, where helpers find mates of
# other lengths all the time.
start 8
answers=0
for fen in "8/8/8/3k4/8/8/8/3QK3 w - - 0 1" "8/8/8/4k3/8/8/8/4K2R w - - 0 1" "8/8/3k4/8/8/8/1Q6/6K1 w - - 0 1" \
           "8/8/8/8/3k4/8/8/R3K3 w - - 0 1" "8/8/8/8/8/3k4/8/3QK3 b - - 0 1" "4k3/8/8/8/8/8/8/RR2K3 w - - 0 1" \
           "8/5k2/8/8/2Q5/8/8/6K1 w - - 0 1" "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1" \
           "r1bk3r/pppq1ppp/5n2/4N1N1/2Bp4/Bn6/P4PPP/4R1K1 w - - 1 1" \
           "1r1kr3/Nbppn1pp/1b6/8/6Q1/3B1P2/Pq3P1P/3RR1K1 w - - 1 1"; do
  send ucinewgame "position fen $fen" "go movetime 700"
  answers=$((answers + 1))
  await bestmove "$answers" 20
done
finish quit
long=$(awk '/^info .* score mate -?[0-9]+ .* pv / {
    for (i = 1; i <= NF; i++) { if ($i == "mate") n = $(i + 1); if ($i == "pv") p = i }
    if (NF - p > (n > 0 ? 2 * n - 1 : -2 * n)) { bad++; print > "/dev/stderr" } }
    END { print bad + 0 }' "$work/out")
[ "$long" -eq 0 ] && [ "$(count bestmove)" -eq 10 ] && pass "Threads 8: no mate line goes on past its mate" ||
  fail "Threads 8: $long mate lines longer than their mate, $(count bestmove) answers to 10 searches"

echo "threads: $failed failed"
[ $failed -eq 0 ]
