#!/usr/bin/env bash
# Replays every input the command-loop fuzzer found a fault with (tests/fuzz/regressions/),
# and its seed corpus, through each built engine: each must end with status 0 within the
# time limit and without a sanitizer report. The engine reads each file as its standard
# input, so every line after a "go" is already waiting when the search first polls.
set -u
bin=${1:?usage: fuzz_regressions.sh BIN_DIR}
here=$(cd "$(dirname "$0")/../fuzz" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
count=0
for name in vesk vesk-32 vesk-32-basic vesk-plus; do
    [ -x "$bin/$name" ] || continue
    for input in "$here"/regressions/* "$here"/corpus/*; do
        [ -f "$input" ] || continue
        count=$((count + 1))
        timeout 120 "$bin/$name" <"$input" >"$out/stdout" 2>"$out/stderr"
        status=$?
        if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error' "$out/stderr"; then
            failures=$((failures + 1))
            echo "FAIL $name ${input#$here/}: status $status"
            head -n 30 "$out/stderr"
        fi
    done
done
echo "$count runs, $failures failed"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
