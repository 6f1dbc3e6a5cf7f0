#!/usr/bin/env bash
# The WebAssembly build under Node, as a GUI or a match runner starts it: its version line,
# the bench signature, the exact uci answer and the fixed-depth result against the Linux
# 32-bit build, a pipe session and the exit statuses; then the npm package installed into an
# empty folder, whose `npx vesk` must give the signature too.
#   bash tests/cross/wasm.sh <wasm-build-dir> [<linux-bin-dir>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: wasm.sh <wasm-build-dir> [<linux-bin-dir>]}" && pwd)
linux=${2:-}
vesk=$build/vesk.js
for f in vesk.js vesk.wasm; do
  [ -f "$build/$f" ] || { echo "FAIL: no $build/$f (make wasm builds it)"; exit 1; }
done
command -v node >/dev/null || { echo "SKIP: Node.js is not installed"; exit 0; }
# shellcheck source=common.sh
. "$here/common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wasm.XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$(timeout 60 node "$vesk" --version 2>&1)
[ "$version" = "Vesk 1.1 WebAssembly, 32-bit build, popcount in use" ] && pass "version line: $version" ||
  fail "version line '$version'"
check_bench wasm node "$vesk"
check_uci wasm wasm node "$vesk"
check_depth wasm "${linux:+$linux/vesk-32}" node "$vesk"
check_pipe_session wasm node "$vesk"

# The engine's exit status is the process's: a refused argument gives 2 and its message.
timeout 60 node "$vesk" --bogus >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 2 ] && grep -q "unexpected argument '--bogus'" "$work/err" && pass "a refused argument: status 2" ||
  fail "a refused argument gave status $status, '$(cat "$work/err")'"

# A host that will not give the memory for a table is reported, not kept silent: the engine
# takes the largest table it can have, says so once, and goes on. The capped build has room
# for 64 MB, not for 128.
if [ -f "$build/capped/vesk.js" ]; then
  out=$(printf 'setoption name Hash value 128\nisready\nsetoption name Hash value 32\nisready\n' |
    timeout 120 node "$build/capped/vesk.js" 2>&1 | grep -E '^(info string|readyok)' | tr '\n' '|')
  refusal='info string Hash 128: only 64 MB could be had'
  [[ $out =~ ^$refusal\|readyok\|readyok\|$ ]] && pass "a refused memory is reported once and the engine goes on" ||
    fail "with the memory refused the engine printed: $out"
fi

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
    out=$(cd "$work/project" && printf 'uci\nquit\n' | timeout 60 npx --no-install vesk 2>&1 | grep -c '^uciok$')
    [ "$out" = 1 ] && pass "npx vesk answers uci on its standard input" || fail "npx vesk gave no uciok"
  else
    fail "npm install of $tgz failed: $(tail -5 "$work/npm.log")"
  fi
fi

echo "wasm: $passed passed, $failed failed"
[ $failed -eq 0 ]
