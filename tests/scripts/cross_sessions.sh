#!/usr/bin/env bash
# The session helpers that the cross tests share (tests/cross/common.sh) say nothing of their
# own on standard error, where a make test log would show it as a failure: a wait on an
# engine's output before the engine has opened it is a wait on empty output, and a session
# started and ended in a row leaves no word either. Run against the Linux engine.
#   bash tests/scripts/cross_sessions.sh BIN_DIR
set -u
bin=${1:?usage: cross_sessions.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../cross/common.sh
. "$here/../cross/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if wait_for '^bestmove' 1 2>"$work/err"; then fail "wait_for found a line in output that is not there"; fi
[ -s "$work/err" ] && fail "wait_for on output not there yet printed: $(head -n 1 "$work/err")" ||
  pass "wait_for on output not there yet: no line found, nothing said"

for round in 1 2 3 4 5 6 7 8 9 10; do
  start_session "$bin/vesk"
  printf 'go depth 5\n' >&3
  wait_for '^bestmove' 30 || fail "round $round: no bestmove within 30 s"
  printf 'quit\n' >&3
  end_session
done 2>"$work/err"
[ -s "$work/err" ] && fail "ten sessions printed on standard error: $(head -n 1 "$work/err")" ||
  pass "ten sessions with the Linux engine: nothing on standard error"

echo "cross_sessions: $passed passed, $failed failed"
[ $failed -eq 0 ]
