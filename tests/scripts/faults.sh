#!/usr/bin/env bash
# What a GUI, a pipe or the machine can do wrong, tried on the built engine: input that ends
# in the middle of a search, a GUI that goes away or stops reading, a table that cannot be
# had, and commands at the edge of every range. The engine must end cleanly (status 0, no
# sanitizer report) where its input ends and go on answering everywhere else.
set -u
bin=${1:?usage: faults.sh BIN_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL [${engine##*/}: $case]: $*"
    failures=$((failures + 1))
}

# One engine as a coprocess: ENGINE[1] is its input, ENGINE[0] its output. Every line it
# prints is kept in $work/out. The optional argument runs first in the engine's shell
# (a resource limit).
start() {
    case=$1
    : >"$work/out"
    coproc ENGINE { eval "${2:-:}"; exec "$engine" 2>"$work/err"; }
    pid=$ENGINE_PID
    in=${ENGINE[1]}
    out=${ENGINE[0]}
}

send() { printf '%s\n' "$@" >&"$in"; }

# Read lines until one starts with the prefix; false (and a failure) after the timeout.
expect() {
    local prefix=$1 seconds=${2:-60} line deadline=$((SECONDS + ${2:-60}))
    while [ "$SECONDS" -le "$deadline" ]; do
        IFS= read -r -t "$seconds" -u "$out" line || break
        printf '%s\n' "$line" >>"$work/out"
        case $line in "$prefix"*) return 0 ;; esac
    done
    fail "no line starting with '$prefix' within ${seconds}s"
    return 1
}

# Close the input (unless already closed), read the rest, and check how the engine ended.
finish() {
    local seconds=${1:-30}
    [ -n "$in" ] && { eval "exec $in>&-"; in=""; }
    if [ -n "$out" ]; then timeout "$seconds" cat <&"$out" >>"$work/out"; fi
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "still running ${seconds}s after its input ended"
        kill -9 "$pid"
    fi
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    if grep -qE 'Sanitizer|runtime error' "$work/err"; then
        fail "sanitizer report"
        head -n 30 "$work/err"
    fi
    # Nothing may be left half-printed: the output ends with a line feed, and every line
    # is a message of the protocol.
    if [ -s "$work/out" ] && [ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" != '\n' ]; then
        fail "the last output line is unfinished"
    fi
    if grep -vnE '^(Vesk|$|id |option |uciok|readyok|info |bestmove |Positions parsed|Benchmark|nodes = )' "$work/out" | head -n 3 | grep .; then
        fail "lines outside the protocol"
    fi
}

bestmove_count() { grep -c '^bestmove ' "$work/out"; }

# Every case, on one engine build.
faults_of() {
    engine=$1
    local sanitized=0
    grep -qa '__asan_init' "$engine" && sanitized=1
    # --- The input ends in the middle of a search: at once, and after it has run a while.
    start "end of input at once during go infinite"
    send "position startpos moves e2e4" "go infinite"
    finish
    # Long enough for the delayed currmove lines, which only come after five seconds.
    start "end of input six seconds into go infinite"
    send "go infinite"
    expect "info depth"
    sleep 6
    finish
    grep -q '^info currmove [a-h][1-8][a-h][1-8][nbrq]\? currmovenumber [1-9]' "$work/out" \
        || fail "no currmove line after six seconds"
    start "end of input during a timed search"
    send "go wtime 600000 btime 600000"
    expect "info depth"
    finish
    start "end of input during bench"
    send "bench 12"
    expect "Positions parsed" 120
    finish

    # --- A line that arrives in pieces while a search runs: the search waits for its end.
    start "a line in pieces during a search"
    send "go infinite"
    expect "info depth"
    printf 'isre' >&"$in"
    sleep 0.5
    printf 'ady\n' >&"$in"
    expect "readyok"
    send "stop"
    expect "bestmove"
    finish

    # --- The GUI goes away during a search: both pipes close.
    start "both pipes closed during a search"
    send "go infinite"
    expect "info depth"
    eval "exec $out<&-"
    out=""
    finish

    # --- The GUI stops reading but keeps talking: every write fails from then on, the engine
    # must still search, obey and end.
    start "output closed, then stop and quit"
    send "go infinite"
    expect "info depth"
    eval "exec $out<&-"
    out=""
    sleep 0.5
    send "stop" "position startpos moves d2d4" "go depth 4" "bench" "isready" "quit"
    finish
    case="no output descriptor at all"
    printf 'uci\nisready\nposition startpos\ngo depth 3\nbench\nquit\n' | timeout 120 "$engine" >&- 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qE 'Sanitizer|runtime error' "$work/err" && fail "sanitizer report"
    case="no input descriptor at all"
    timeout 30 "$engine" <&- >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qE 'Sanitizer|runtime error' "$work/err" && fail "sanitizer report"

    # --- The table cannot be had. With the address space kept small, a gigabyte table is
    # refused and the old one stays; at start-up the default table itself is out of reach
    # and a smaller one must do. (AddressSanitizer needs far more address space than any such
    # limit allows, so the sanitized build skips this.)
    if [ "$sanitized" -eq 0 ]; then
        start "Hash 1024 beyond the address space" "ulimit -v 400000"
        send "setoption name Hash value 1024" "isready"
        expect "readyok"
        send "position startpos moves e2e4 e7e5" "go depth 5"
        expect "bestmove"
        send "setoption name Hash value 512" "setoption name Hash value 16" "go depth 4"
        expect "bestmove"
        send "isready"
        expect "readyok"
        send "quit"
        finish
        # The engine's static tables alone take most of this.
        start "default table beyond the address space" "ulimit -v 80000"
        send "isready"
        expect "readyok"
        send "go depth 4"
        expect "bestmove"
        send "setoption name Hash value 1024" "isready"
        expect "readyok"
        finish
    fi

    # --- A 5000-ply game in one command: the knights shuffle, ending with Black to move, so
    # the best move must be Black's.
    moves=""
    for ((i = 0; i < 1249; i++)); do moves+=" g1f3 g8f6 f3g1 f6g8"; done
    moves+=" g1f3 g8f6 f3g1"
    start "a 4999-ply game, then a search"
    send "position startpos moves$moves" "go depth 5"
    expect "bestmove" && grep '^bestmove' "$work/out" | tail -n 1 | grep -qE '^bestmove [a-h][678][a-h][1-8]' \
        || fail "no move of Black's: $(grep '^bestmove' "$work/out" | tail -n 1)"
    send "position startpos moves$moves e7e5 d2d4" "go wtime 2000 btime 2000"
    expect "bestmove"
    finish

    # --- A line of a million characters, with and without a line feed after it.
    start "a million-character line"
    head -c 1000000 /dev/zero | tr '\0' 'e' >"$work/long"
    { printf 'position startpos moves '; cat "$work/long"; printf '\nisready\n'; } >&"$in"
    expect "readyok"
    { printf 'setoption name Hash value '; cat "$work/long"; printf '\ngo depth 3\n'; } >&"$in"
    expect "bestmove"
    cat "$work/long" >&"$in"
    finish

    # --- Option values past every range, then a search in each state.
    start "setoption values past every range"
    for value in 2147483648 -2147483649 99999999999999999999 -99999999999999999999 0 1 4; do
        send "setoption name Hash value $value" "setoption name MultiPV value $value" \
            "setoption name Favor value $value" "setoption name Ponder value $value" "go depth 3"
        expect "bestmove" || break
    done
    send "setoption name MultiPV value 1" "isready"
    expect "readyok"
    finish

    # --- "go" with every word at its extreme; each search must end with a best move (after a
    # "stop" where nothing else ends it; a search that ended by itself prints its move again).
    start "go at the extremes"
    big=2147483647
    small=-2147483648
    huge=99999999999999999999
    for go in "go wtime $big btime $big winc $big binc $big movestogo $big" \
              "go wtime $huge btime $huge winc $huge binc $huge movestogo $huge" \
              "go wtime $small btime $small winc $small binc $small movestogo $small" \
              "go wtime $big btime $big winc $small binc $small movestogo 1" \
              "go wtime $small btime $small winc $big binc $big movestogo 0" \
              "go depth $big" "go depth $huge" "go depth $small" "go depth 0" \
              "go infinite depth $big wtime $big ponder"; do
        before=$(bestmove_count)
        send "$go"
        sleep 0.3
        send "stop" "isready"
        expect "readyok" || break
        [ "$(bestmove_count)" -gt "$before" ] || { fail "$go: no best move"; break; }
    done
    moves=""
    for ((i = 0; i < 300; i++)); do moves+=" e2e4 d2d4 g1f3"; done
    send "go depth 3 searchmoves$moves"
    expect "bestmove"
    # No legal move among them: the null move, once, and the engine answers on.
    before=$(bestmove_count)
    send "go searchmoves a1a1 h8h8 depth 2" "isready"
    expect "readyok"
    [ "$(bestmove_count)" -eq $((before + 1)) ] || fail "not one answer to a go without a legal move"
    [ "$(grep -c '^bestmove 0000$' "$work/out")" -eq 1 ] || fail "a best move outside the searchmoves"
    finish
}

for name in vesk vesk-32 vesk-32-basic vesk-plus; do
    [ -x "$bin/$name" ] && faults_of "$bin/$name"
done
echo "$failures failures"
[ "$failures" -eq 0 ]
