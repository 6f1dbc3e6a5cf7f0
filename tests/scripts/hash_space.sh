#!/usr/bin/env bash
# The transposition table in a crowded address space, as a 32-bit Windows gives it: the
# 32-bit engines under an address-space limit (ulimit -v) that holds a 1 GB table alone but
# not beside a 512 MB one. A resize frees the old table before it asks for the new one, so
# 1 GB -> 512 MB -> 1 GB each get the size asked for; under a tighter limit, where 1 GB
# cannot be had at all, the engine takes the largest size that can (512 MB) and says so on
# one "info string" line. The size in use is read from the process's mapped size (VmSize).
set -u
bin=${1:?usage: hash_space.sh BIN_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL [$name: $case]: $*"
    failures=$((failures + 1))
}

start() { # case, address-space limit in KB
    case=$1
    : >"$work/out"
    coproc ENGINE { ulimit -v "$2"; exec "$bin/$name" 2>/dev/null; }
    pid=$ENGINE_PID
    in=${ENGINE[1]}
    out=${ENGINE[0]}
}
send() { printf '%s\n' "$@" >&"$in"; }
expect() { # prefix: read lines into $work/out until one starts with it
    local line deadline=$((SECONDS + 60))
    while [ "$SECONDS" -le "$deadline" ] && IFS= read -r -t 60 -u "$out" line; do
        printf '%s\n' "$line" >>"$work/out"
        case $line in "$1"*) return 0 ;; esac
    done
    fail "no line starting with '$1'"
    return 1
}
finish() {
    send quit
    wait "$pid" 2>/dev/null
}
mapped_mb() { awk '/^VmSize:/ { print int($2 / 1024) }' "/proc/$pid/status"; }

# Sets the size, waits for readyok and checks the table in use by the mapped size, which
# must exceed that of the 4 MB table by the size in use within a few MB.
resize() { # megabytes asked for, megabytes the table must have
    local before
    before=$(grep -c '^info string' "$work/out")
    send "setoption name Hash value $1" "isready"
    expect readyok || return
    local table=$(($(mapped_mb) - base + 4))
    [ "$table" -ge $(($2 - 4)) ] && [ "$table" -le $(($2 + 4)) ] ||
        fail "Hash $1: the table has about $table MB, not $2 MB"
    strings=$(($(grep -c '^info string' "$work/out") - before))
}

check() {
    name=$1
    # The mapped size with the smallest table, without a limit.
    start "the mapped size with a 4 MB table" unlimited
    send "setoption name Hash value 4" "isready"
    expect readyok
    base=$(mapped_mb)
    finish
    [ -n "$base" ] || { fail "no mapped size"; return; }

    start "1 GB fits alone, not beside 512 MB" $(((base + 1024 + 300) * 1024))
    for step in "1024 1024" "512 512" "1024 1024" "64 64"; do
        # shellcheck disable=SC2086
        resize $step
        [ "$strings" -eq 0 ] || fail "Hash ${step% *}: an info string although the size was had"
    done
    send "position startpos moves e2e4" "go depth 6"
    expect bestmove
    finish

    start "1 GB does not fit at all" $(((base + 700) * 1024))
    resize 1024 512
    [ "$strings" -eq 1 ] && grep -qx 'info string Hash 1024: only 512 MB could be had' "$work/out" ||
        fail "not one info string saying that only 512 MB could be had: $(grep '^info string' "$work/out")"
    resize 256 256
    send "go depth 6"
    expect bestmove
    finish
}

if [ ! -r /proc/self/status ]; then
    echo "SKIP: no /proc to read the mapped size from"
    exit 0
fi
for name in vesk-32 vesk-32-basic; do
    [ -x "$bin/$name" ] && check "$name"
done
echo "$failures failures"
[ "$failures" -eq 0 ]
