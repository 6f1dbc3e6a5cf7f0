#!/usr/bin/env bash
# The Windows builds under Wine: each program's bench signature, its exact uci answer (with
# CR LF line ends) and its fixed-depth result against the Linux build; what ships (stripped
# programs, the archive's layout against the unpacking steps of the README and of the
# archive's own README.txt); a pipe session through a relay that gives the engine a real
# Windows pipe, as a GUI does, and one through a Linux pipe, as a Linux GUI or match runner
# gives it, with the clock and stop timed; a session typed into a Wine console, with the
# focus and menu events a desktop adds; the table sizes of the 32-bit programs; then games
# through a real GUI and adapter (xboard and polyglot) against a weakened stockfish, at a
# fixed time per move and at a clock, which must end by the rules with no time loss.
#   bash tests/cross/windows.sh <windows-build-dir> [<linux-bin-dir>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
win=$(cd "${1:?usage: windows.sh <windows-build-dir> [<linux-bin-dir>]}" && pwd)
linux=${2:-}
relay=$win/x86_64/bin/vesk-relay.exe
console=$win/x86_64/bin/vesk-console.exe
root=$(cd "$here/../.." && pwd)
for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  [ -f "$win/$f" ] || { echo "FAIL: no $win/$f (make windows builds it)"; exit 1; }
done
[ -f "$relay" ] || { echo "FAIL: no relay at $relay"; exit 1; }
[ -f "$console" ] || { echo "FAIL: no console driver at $console"; exit 1; }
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

# What ships is stripped: no symbol table, no debugging sections.
for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  if x86_64-w64-mingw32-nm "$win/$f" 2>&1 | grep -q 'no symbols' &&
     ! x86_64-w64-mingw32-objdump -h "$win/$f" | grep -q '\.debug'; then
    pass "$f is stripped ($(stat -c %s "$win/$f") bytes)"
  else
    fail "$f keeps its symbols ($(stat -c %s "$win/$f") bytes)"
  fi
done

# The steps a text gives, read back: the folder it says to unpack the archive into and the
# full path of vesk.exe it says to pick must be where unpacking puts the program.
unpack_steps() { # text: prints the folder to unpack into and the path of vesk.exe
  local text
  text=$(tr -d '\r`' <<<"$1" | tr -s '\n ' '  ')
  grep -o 'Unpack vesk-1\.1-windows\.zip into C:\\[^ ]*' <<<"$text" | head -n 1 | sed 's/.* into //; s/[.,:;]$//'
  grep -o 'C:\\[^ ]*\\vesk\.exe' <<<"$text" | head -n 1
}

declare -A build=([vesk.exe]=full64 [vesk-32.exe]=full32 [vesk-32-basic.exe]=basic [vesk-plus.exe]=plus64)
zip=$win/vesk-1.1-windows.zip
if [ -f "$zip" ]; then
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  want="vesk-1.1/ vesk-1.1/CHANGELOG.txt vesk-1.1/LICENSE.txt vesk-1.1/README.txt vesk-1.1/vesk-32-basic.exe vesk-1.1/vesk-32.exe vesk-1.1/vesk-plus.exe vesk-1.1/vesk.exe "
  same=1
  for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do unzip -p "$zip" "vesk-1.1/$f" | cmp -s - "$win/$f" || same=0; done
  [ "$listed" = "$want" ] && [ $same = 1 ] &&
    pass "the release archive holds the four programs as tested and the three texts" ||
    fail "the release archive holds: $listed"
  readme=$(unzip -p "$zip" vesk-1.1/README.txt)
  [ "$readme" = "$(sed 's/$/\r/' "$root/packaging/windows/README.txt")" ] &&
    pass "the archive's README.txt is the Windows users' text, with CR LF line ends" ||
    fail "the archive's README.txt is not packaging/windows/README.txt with CR LF line ends"
  named=1
  for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do grep -q "^ *$f " <<<"$readme" || named=0; done
  [ $named = 1 ] && pass "README.txt says what each program is" || fail "README.txt leaves a program out"
  # Each program's entry gives the name that a GUI shows for it, and the options section names
  # every option that any of them offers.
  for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
    entry=$(tr -d '\r' <<<"$readme" | awk -v f="$f" '$1 == f { on = 1 } on && (!NF || ($1 ~ /\.exe$/ && $1 != f)) { exit } on')
    name=$(uci_answer "${build[$f]}" | sed -n 's/^id name //p')
    grep -qF "\"$name\"" <<<"$entry" && pass "README.txt: the GUI shows $f as \"$name\"" ||
      fail "README.txt does not give $f's name \"$name\" in: $entry"
  done
  unnamed=$(for b in full64 full32 basic plus64; do uci_answer $b; done | sed -n 's/^option name \(.*\) type .*/\1/p' | sort -u |
    while IFS= read -r option; do grep -qF "  $option " <<<"$readme" || printf '%s; ' "$option"; done)
  [ -z "$unnamed" ] && pass "README.txt names every option of the four programs" || fail "README.txt leaves out: $unnamed"

  top=$(unzip -Z1 "$zip" | head -n 1)
  top=${top%%/*}
  steps=()
  for text in README.md README.txt; do
    if [ $text = README.md ]; then mapfile -t steps < <(unpack_steps "$(cat "$root/README.md")")
    else mapfile -t steps < <(unpack_steps "$readme"); fi
    into=${steps[0]:-} program=${steps[1]:-}
    if [ -n "$into" ] && [ "$program" = "$into\\$top\\vesk.exe" ]; then
      pass "$text: unpacked into $into, the archive puts vesk.exe at $program, as the steps say"
    else
      fail "$text: the steps unpack into '$into' and pick '$program'; the archive puts it at $into\\$top\\vesk.exe"
    fi
  done
  # The steps followed: unpack where they say, start the program where they say.
  if [ -n "$into" ]; then
    folder=$(winepath -u "$into" 2>/dev/null)
    mkdir -p "$folder" && unzip -q -o "$zip" -d "$folder"
    check_bench "the unpacked $program" wine "$program"
  fi
fi
declare -A twin=([vesk.exe]=vesk [vesk-32.exe]=vesk-32 [vesk-32-basic.exe]=vesk-32-basic [vesk-plus.exe]=vesk-plus)
for f in vesk.exe vesk-32.exe vesk-32-basic.exe vesk-plus.exe; do
  check_bench "$f" wine "$win/$f"
  check_uci "$f" "${build[$f]}" wine "$relay" "$(winepath -w "$win/$f")"
  check_depth "$f" "${linux:+$linux/${twin[$f]}}" wine "$relay" "$(winepath -w "$win/$f")"
done
for f in vesk.exe vesk-32.exe vesk-plus.exe; do
  check_pipe_session "$f" wine "$relay" "$(winepath -w "$win/$f")"
done

# Milliseconds until the file holds the given number of lines that match, or "none".
now_ms() { echo $(($(date +%s%N) / 1000000)); }
wait_lines() { # file, pattern, count, seconds
  local start
  start=$(now_ms)
  while [ "$(tr -d '\r' 2>/dev/null <"$1" | grep -c "$2")" -lt "$3" ]; do
    [ $(($(now_ms) - start)) -ge $(($4 * 1000)) ] && { echo none; return; }
    sleep 0.01
  done
  echo $(($(now_ms) - start))
}
within() { [ "$1" != none ] && [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }   # ms, low, high

# A Linux pipe, as a Linux GUI or match runner gives the program to Wine: Wine calls it a
# pipe but cannot count its bytes. The clock and stop must still work: go movetime 1000
# answers after about a second, stop at once; then the session checks of the relay.
check_linux_pipe() { # program
  local f=$1 t
  start_session wine "$win/$f"
  printf 'uci\nisready\n' >&3
  wait_lines "$work/session.out" '^readyok' 1 30 >/dev/null
  printf 'position startpos\ngo movetime 1000\n' >&3
  t=$(wait_lines "$work/session.out" '^bestmove' 1 10)
  within "$t" 900 1500 && pass "$f on a Linux pipe: go movetime 1000 answered after $t ms" ||
    fail "$f on a Linux pipe: go movetime 1000 answered after $t ms"
  printf 'go infinite\n' >&3
  sleep 1
  printf 'stop\n' >&3
  t=$(wait_lines "$work/session.out" '^bestmove' 2 10)
  within "$t" 0 500 && pass "$f on a Linux pipe: stop answered after $t ms" ||
    fail "$f on a Linux pipe: stop answered after $t ms"
  printf 'quit\n' >&3
  end_session
  check_pipe_session "$f on a Linux pipe" wine "$win/$f"
}
for f in vesk.exe vesk-32.exe vesk-32-basic.exe; do check_linux_pipe "$f"; done

# Typed into a Wine console (one on a terminal, which `script` gives): the driver types the
# lines as key events and adds the focus and menu events of a desktop. Those are no input:
# go movetime 1000 answers after about a second whatever comes with it, and a stop typed
# after 300 focus events is seen at once.
check_console() { # program
  local f=$1 report=$work/console-$1.txt step t
  rm -f "$report"
  DISPLAY='' timeout 120 script -qec "wine '$console' '$(winepath -w "$report")' '$(winepath -w "$win/$f")'" \
    /dev/null </dev/null >/dev/null 2>&1
  if ! grep -q '^quit ' "$report" 2>/dev/null; then
    fail "$f at a console: the driver ended early: $(cat "$report" 2>/dev/null)"
    return
  fi
  value() { tr -d '\r' <"$report" | awk -v step="$1" '$1 == step { print $2 }'; }
  t=$(value ready)
  within "$t" 0 5000 && pass "$f at a console: uci and isready answered" || fail "$f at a console: isready answered after $t ms"
  for step in movetime-plain movetime-focus movetime-menu; do
    t=$(value $step)
    within "$t" 900 1500 && pass "$f at a console ($step): go movetime 1000 answered after $t ms" ||
      fail "$f at a console ($step): go movetime 1000 answered after $t ms"
  done
  t=$(value stop-after-events)
  within "$t" 0 500 && pass "$f at a console: stop after 300 focus events answered after $t ms" ||
    fail "$f at a console: stop after 300 focus events answered after $t ms"
  t=$(value quit)
  within "$t" 0 5000 && pass "$f at a console: quit ends it" || fail "$f at a console: quit took $t ms"
}
if command -v script >/dev/null; then
  for f in vesk.exe vesk-32.exe; do check_console "$f"; done
else
  echo "SKIP: the console session needs script (util-linux)"
fi

# The 32-bit programs resize the table without keeping the old one beside the new one: each
# size asked for is had, or an info string names the size that could be (a 32-bit address
# space may have no room for 1 GB), and the memory in use follows. Clear Hash fills the
# table, so the resident size shows it.
check_table_sizes() { # program
  local f=$1 pid base mb rss want got strings=0 said
  rm -f "$work/sizes.in"
  mkfifo "$work/sizes.in"
  : >"$work/sizes.out"   # there before wait_lines looks: the job opens it once the fifo has a writer
  wine "$win/$f" <"$work/sizes.in" >"$work/sizes.out" 2>/dev/null &
  pid=$!
  exec 4>"$work/sizes.in"
  resize() { # megabytes of the table asked for: waits for the answer, sets rss (MB resident)
    printf 'setoption name Hash value %s\nsetoption name Clear Hash\nisready\n' "$1" >&4
    readies=$((readies + 1))
    wait_lines "$work/sizes.out" '^readyok' $readies 60 >/dev/null
    rss=$(awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$pid/status")
  }
  readies=0
  resize 4
  base=$((rss - 4))
  for mb in 512 1024 512; do
    resize $mb
    said=$(tr -d '\r' <"$work/sizes.out" | grep '^info string' | sed -n "$((strings + 1)),\$p")
    strings=$(tr -d '\r' <"$work/sizes.out" | grep -c '^info string')
    want=$mb
    [ -n "$said" ] && want=$(sed -n "s/^info string Hash $mb: only \([0-9]*\) MB could be had$/\1/p" <<<"$said")
    got=$((rss - base))
    if [ -n "$want" ] && [ "$got" -ge $((want - 16)) ] && [ "$got" -le $((want + 16)) ]; then
      pass "$f: Hash $mb gives a table of $want MB${said:+ (said: $said)}, about $got MB in use"
    else
      fail "$f: Hash $mb gives about $got MB in use; the engine said '${said:-nothing}'"
    fi
  done
  printf 'quit\n' >&4
  exec 4>&-
  wait_bounded "$pid" 60
  [ $? -ne 124 ] || fail "$f did not end within 60 s of quit"
}
for f in vesk-32.exe vesk-32-basic.exe; do check_table_sizes "$f"; done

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
