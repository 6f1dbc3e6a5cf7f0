#!/usr/bin/env bash
# The Windows builds under Wine: each program's bench signature, its exact uci answer (with
# CR LF line ends) and its fixed-depth result against the Linux build; a pipe session
# through a relay that gives the engine a real Windows pipe, as a GUI does; then games
# through a real GUI and adapter (xboard and polyglot) against a weakened stockfish, at a
# fixed time per move and at a clock, which must end by the rules with no time loss.
#   bash tests/cross/windows.sh <windows-build-dir> [<linux-bin-dir>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
win=$(cd "${1:?usage: windows.sh <windows-build-dir> [<linux-bin-dir>]}" && pwd)
linux=${2:-}
relay=$win/x86_64/bin/vesk-relay.exe
for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  [ -f "$win/$f" ] || { echo "FAIL: no $win/$f (make windows builds it)"; exit 1; }
done
[ -f "$relay" ] || { echo "FAIL: no relay at $relay"; exit 1; }
command -v wine >/dev/null || { echo "SKIP: Wine is not installed"; exit 0; }
# shellcheck source=common.sh
. "$here/common.sh"
eol=$'\r\n'

# A prefix of our own, made with the Wine installed now (an older prefix may lack the
# 32-bit side), and one Wine server kept running for all the programs started below.
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-windows.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
echo "making a Wine prefix in $WINEPREFIX"
DISPLAY='' wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot -i failed"; exit 1; }
wineserver -p 2>/dev/null

for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$win/$f" 2>/dev/null | awk '/DLL Name/ { print $3 }' | sort | tr '\n' ' ')
  [ "$imports" = "KERNEL32.dll msvcrt.dll " ] && pass "$f imports only system DLLs ($imports)" ||
    fail "$f imports $imports"
done

zip=$win/vesk-1.1-windows.zip
if [ -f "$zip" ]; then
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  want="vesk-1.1/ vesk-1.1/CHANGELOG.txt vesk-1.1/LICENSE.txt vesk-1.1/README.txt vesk-1.1/vesk-32-basic.exe vesk-1.1/vesk-32.exe vesk-1.1/vesk-plus.exe vesk-1.1/vesk.exe "
  [ "$listed" = "$want" ] && unzip -p "$zip" vesk-1.1/vesk.exe | cmp -s - "$win/vesk.exe" &&
    pass "the release archive holds the four programs and the three texts" ||
    fail "the release archive holds: $listed"
fi

declare -A build=([vesk.exe]=full64 [vesk-32.exe]=full32 [vesk-32-basic.exe]=basic [vesk-plus.exe]=plus64)
declare -A twin=([vesk.exe]=vesk [vesk-32.exe]=vesk-32 [vesk-32-basic.exe]=vesk-32-basic [vesk-plus.exe]=vesk-plus)
for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  check_bench "$f" wine "$win/$f"
  check_uci "$f" "${build[$f]}" wine "$relay" "$(winepath -w "$win/$f")"
  check_depth "$f" "${linux:+$linux/${twin[$f]}}" wine "$relay" "$(winepath -w "$win/$f")"
done
for f in vesk.exe vesk-32.exe vesk-plus.exe; do
  check_pipe_session "$f" wine "$relay" "$(winepath -w "$win/$f")"
done

# The engine as the GUI starts it: Wine, the relay sending CR LF lines, the program.
games() { # label, program, run-match arguments...
  local label=$1 program=$2 wrapper
  shift 2
  wrapper=$work/$label-engine
  printf '#!/bin/sh\nexec wine "%s" --crlf "%s"\n' "$relay" "$(winepath -w "$win/$program")" >"$wrapper"
  chmod +x "$wrapper"
  if bash "$here/../games/run-match" -a "$wrapper" -name "Vesk-$label" "$@" -o "$work/$label" >"$work/$label.log" 2>&1 &&
     grep -q "^time losses:     Vesk-$label 0," "$work/$label/summary.txt"; then
    pass "$program under Wine, $label: $(sed -n 's/^endings: *//p' "$work/$label/summary.txt")"
  else
    fail "$program under Wine, $label"
    cat "$work/$label.log"
  fi
}
have() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ]; }
if have xboard && have polyglot && have Xvfb && have stockfish; then
  stockfish=$(command -v stockfish || echo /usr/games/stockfish)
  weak=(-b "$stockfish" -B "Skill Level=1")
games movetime vesk-32.exe "${weak[@]}" -st 1 -n 1
grep -q "over the time:   0 moves" "$work/movetime/summary.txt" 2>/dev/null &&
    pass "vesk-32.exe under Wine kept its second per move" ||
    fail "vesk-32.exe under Wine took longer than its second per move"
games clock vesk.exe "${weak[@]}" -tc 2+0.02 -n 2
else
  echo "SKIP: games under Wine need xboard, polyglot, Xvfb and stockfish"
fi

echo "windows: $passed passed, $failed failed"
[ $failed -eq 0 ]
