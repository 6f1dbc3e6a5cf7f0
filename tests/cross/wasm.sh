#!/usr/bin/env bash
# The two WebAssembly builds under Node, as a GUI or a match runner starts them: the threaded
# one (vesk-threads.js, what Node runs) and the one-thread one (vesk.js). Each gives its version
# line, the bench signature, vesk-plus's uci answer (its Threads option up to the host's
# processors, or 1), vesk's fixed-depth result, a pipe session and the exit statuses; the
# threaded one also vesk-plus's Chess960 counts and moves. Then the npm package installed into
# an empty folder, whose `npx vesk` must give the signature too.
#   bash tests/cross/wasm.sh <wasm-build-dir> [<linux-bin-dir>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: wasm.sh <wasm-build-dir> [<linux-bin-dir>]}" && pwd)
linux=${2:-}
for f in vesk.js vesk.wasm vesk-threads.js vesk-threads.wasm vesk-threads.worker.js; do
  [ -f "$build/$f" ] || { echo "FAIL: no $build/$f (make wasm builds it)"; exit 1; }
done
command -v node >/dev/null || { echo "SKIP: Node.js is not installed"; exit 0; }
# shellcheck source=common.sh
. "$here/common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wasm.XXXXXX")
trap 'rm -rf "$work"' EXIT
native() { [ -n "$linux" ] && [ -x "$linux/$1" ]; }
processors=$(node -p 'const os = require("os"); Math.min(256, os.availableParallelism ? os.availableParallelism() : os.cpus().length)')

# The banner, the uci answer and readyok of vesk-plus, byte for byte, but for the name, the
# Threads option's most and the Hash option's (1024: the WebAssembly memory ends at 4 GB);
# without a native vesk-plus, the two lines that differ from it.
check_plus_uci() { # label, threads max, command...
  local label=$1 most=$2 got want
  shift 2
  got=$(printf 'uci\nisready\nquit\n' | timeout 60 "$@" 2>/dev/null)
  if native vesk-plus; then
    want=$(printf 'uci\nisready\nquit\n' | "$linux/vesk-plus" | sed 's/Vesk 1\.1 Plus x64/Vesk 1.1 Plus WebAssembly/;
      s/^\(option name Threads type spin min 1 max\) 256 /\1 '"$most"' /;
      s/^\(option name Hash type spin min 4 max\) 65536 /\1 1024 /')
  else
    want=$(grep -E '^(id name|option name Threads )' <<<"$got")
    got=$(printf '%s\n' "id name Vesk 1.1 Plus WebAssembly" "option name Threads type spin min 1 max $most default 1")
  fi
  if [ "$got" = "$want" ]; then pass "$label: vesk-plus's uci answer, Threads up to $most"
  else fail "$label: the uci answer differs from vesk-plus's"; diff <(echo "$want") <(echo "$got") | head -20; fi
}

for engine in vesk-threads vesk; do
  script=$build/$engine.js
  if [ $engine = vesk-threads ]; then label=wasm-threads most=$processors; else label=wasm most=1; fi
  version=$(timeout 60 node "$script" --version 2>&1)
  [ "$version" = "Vesk 1.1 Plus WebAssembly, 32-bit build, popcount in use" ] && pass "$label: version line: $version" ||
    fail "$label: version line '$version'"
  check_bench $label node "$script"
  check_plus_uci $label $most node "$script"
  search_depth=10 check_depth $label "${linux:+$linux/vesk}" node "$script"
  check_pipe_session $label node "$script"
  # The engine's exit status is the process's: a refused argument gives 2 and its message.
  timeout 60 node "$script" --bogus >"$work/out" 2>"$work/err"
  status=$?
  [ $status -eq 2 ] && grep -q "unexpected argument '--bogus'" "$work/err" && pass "$label: a refused argument: status 2" ||
    fail "$label: a refused argument gave status $status, '$(cat "$work/err")'"
done

# Chess960 as vesk-plus plays it: perft from a few start positions, in Shredder and in X-FEN
# castling fields, castling by king-takes-rook both ways with the board after it, and a search.
# A count reads no commands but isready, stop and quit, so each step waits for the one before.
chess960_session() { # command...
  local step answers=0
  start_session "$@"
  printf 'setoption name UCI_Chess960 value true\n' >&3
  for step in 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1|go perft 4' \
              'rkrbnnqb/pppppppp/8/8/8/8/PPPPPPPP/RKRBNNQB w KQkq - 0 1|go perft 4' \
              'bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9|go perft 4' \
              '1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1 moves e1g1 e8b8|d|go perft 3' \
              '1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1 moves e1b1 e8g8|d|go perft 3' \
              'nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w KQkq - 0 1|go depth 9'; do
    printf 'position fen %s\n' "$step" | tr '|' '\n' >&3
    answers=$((answers + 1))
    local tries=600
    while [ $tries -gt 0 ] && [ "$(grep -cE '^(Nodes searched|bestmove)' "$work/session.out")" -lt $answers ]; do
      sleep 0.1
      tries=$((tries - 1))
    done
  done
  printf 'quit\n' >&3
  end_session
  tr -d '\r' <"$work/session.out" | awk '/^(Nodes searched|Fen|bestmove)/ { print }
    /^info depth 9 / { sub(/ nps [0-9]+/, ""); sub(/ time [0-9]+/, ""); sub(/ pv .*/, ""); print }'
}
if native vesk-plus; then
  got=$(chess960_session node "$build/vesk-threads.js") want=$(chess960_session "$linux/vesk-plus")
  [ "$(grep -c '^Nodes searched' <<<"$got")" = 5 ] && [ "$(grep -c '^Fen' <<<"$got")" = 2 ] && [ "$got" = "$want" ] &&
    pass "wasm-threads: Chess960 perft, castling both ways and a search as vesk-plus" ||
    { fail "wasm-threads: Chess960 differs from vesk-plus"; diff <(echo "$want") <(echo "$got") | head -20; }
fi

# A host that will not give the memory for a table is reported, not kept silent: the engine
# takes the largest table it can have, says so once, and goes on. The capped builds have room
# for 64 MB, not for 128.
for capped in capped/vesk-threads.js capped/vesk.js; do
  [ -f "$build/$capped" ] || continue
  out=$(printf 'setoption name Hash value 128\nisready\nsetoption name Hash value 32\nisready\n' |
    timeout 120 node "$build/$capped" 2>&1 | grep -E '^(info string|readyok)' | tr '\n' '|')
  refusal='info string Hash 128: only 64 MB could be had'
  [[ $out =~ ^$refusal\|readyok\|readyok\|$ ]] && pass "$capped: a refused memory is reported once and the engine goes on" ||
    fail "$capped: with the memory refused the engine printed: $out"
done

# The package as a user gets it: packed, installed from the archive into an empty project,
# started by npx. It must need nothing at install time and nothing at run time.
tgz=$(ls "$build"/vesk-*.tgz 2>/dev/null | head -1)
if [ -z "$tgz" ]; then
  fail "no package archive in $build (make npm-package packs it)"
else
  node -e 'const p = require(process.argv[1]);
    const bad = ["dependencies", "scripts"].filter((k) => p[k] && Object.keys(p[k]).length);
    if (p.private) bad.push("private");
    if (bad.length) { console.log(bad.join(" ")); process.exit(1); }' "$build/package/package.json" &&
    pass "the package has no dependencies and no scripts, and may be published" || fail "the package has $(cd "$build/package" && node -p 'Object.keys(require("./package.json")).join(" ")')"
  mkdir "$work/project"
  if (cd "$work/project" && npm init -y >/dev/null && timeout 300 npm install --no-audit --no-fund --loglevel=error "$tgz" >"$work/npm.log" 2>&1); then
    out=$(cd "$work/project" && timeout 300 npx --no-install vesk bench 2>&1 | tail -1)
    case $out in
      "nodes = $signature, "*) pass "npx vesk bench from the installed package: $signature" ;;
      *) fail "npx vesk bench ended with '$out'" ;;
    esac
    out=$(cd "$work/project" && printf 'uci\nquit\n' | timeout 60 npx --no-install vesk 2>&1 | grep -cE '^(uciok|option name Threads type spin min 1 max '"$processors"' default 1)$')
    [ "$out" = 2 ] && pass "npx vesk answers uci on its standard input, with threads" || fail "npx vesk gave no uciok, or no Threads up to $processors"
  else
    fail "npm install of $tgz failed: $(tail -5 "$work/npm.log")"
  fi
fi

echo "wasm: $passed passed, $failed failed"
[ $failed -eq 0 ]
