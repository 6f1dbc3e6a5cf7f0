#!/usr/bin/env bash
# Checks what users do with the Makefile beyond building and testing: the EXE= build of
# distributed testing workers, make install / make uninstall into a temporary root, and
# the Debian package, each ending in a bench of the engine that came out with the
# signature the source must give; also that make help and the manual page are whole.
#   bash tests/dist/check.sh [source-dir]
set -u
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
signature=119287
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-dist.XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
mk() { make -C "$src" --no-print-directory "$@" >"$work/make.log" 2>&1 || { cat "$work/make.log"; return 1; }; }

# The engine at $1 gives the bench signature.
signed() {
  local out
  out=$(bash "$src/scripts/bench" "$1" 2>&1 | tail -1)
  case $out in "nodes = $signature, "*) return 0 ;; esac
  echo "  $1: bench ended with '$out', not nodes = $signature"
  return 1
}

# make EXE=<path>, alone, with a compiler named (its own build folder) and under make -j.
check_exe() {
  local ok=1
  mk EXE="$work/vesk-exe" || ok=0
  mk -j EXE="$work/vesk-exe-gxx" CXX=g++ || ok=0
  for exe in "$work/vesk-exe" "$work/vesk-exe-gxx"; do
    [ -x "$exe" ] && signed "$exe" || { echo "  no working engine at $exe"; ok=0; }
  done
  grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*g++' "$src/build-g++/CMakeCache.txt" 2>/dev/null ||
    { echo "  CXX=g++ did not reach CMake in build-g++"; ok=0; }
  [ $ok -eq 1 ] && pass "make EXE=" || fail "make EXE="
}

# The files below $1, relative to it, one a line, sorted.
files_below() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

# make install with a PREFIX ($2, or the default) into DESTDIR $1, then make uninstall.
check_install() {
  local root=$1 prefix=$2 want ok=1
  local bin=${prefix#/}/bin doc=${prefix#/}/share/doc/vesk
  want=$(printf '%s\n' "$bin/vesk" "${prefix#/}/share/man/man6/vesk.6" \
         "$doc/CHANGELOG.md" "$doc/LICENSE" "$doc/README.md")
  [ -x "$src/build/bin/vesk-32" ] && want+=$(printf '\n%s' "$bin/vesk-32" "$bin/vesk-32-basic")
  want=$(LC_ALL=C sort <<<"$want")
  if [ "$prefix" = /usr/local ]; then mk install DESTDIR="$root" || ok=0
  else mk install DESTDIR="$root" PREFIX="$prefix" || ok=0; fi
  local got
  got=$(files_below "$root")
  [ "$got" = "$want" ] || { echo "  installed files differ:"; diff <(echo "$want") <(echo "$got") | sed 's/^/  /'; ok=0; }
  for engine in "$root/$bin"/vesk*; do signed "$engine" || ok=0; done
  mk uninstall || ok=0
  got=$(files_below "$root")
  [ -z "$got" ] || { echo "  left after make uninstall:"; echo "$got" | sed 's/^/  /'; ok=0; }
  [ ! -e "$root/$doc" ] || { echo "  make uninstall left $doc"; ok=0; }
  [ $ok -eq 1 ] && pass "make install and uninstall, PREFIX=$prefix" ||
    fail "make install and uninstall, PREFIX=$prefix"
}

# make deb: the package's fields and files, and its engine's bench once extracted.
check_deb() {
  local ok=1 deb root=$work/deb-root
  mk deb || { fail "make deb"; return; }
  deb=$(ls "$src"/build-deb/vesk_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || { fail "make deb left no package in build-deb/"; return; }
  echo "  $(basename "$deb"):"
  dpkg-deb -c "$deb" | awk '{print "    " $1, $6}'
  local want got
  want=$(printf '%s\n' usr/games/vesk usr/share/doc/vesk/README.md.gz usr/share/doc/vesk/changelog.gz \
         usr/share/doc/vesk/copyright usr/share/man/man6/vesk.6.gz | LC_ALL=C sort)
  dpkg-deb -x "$deb" "$root" || ok=0
  got=$(files_below "$root")
  [ "$got" = "$want" ] || { echo "  packaged files differ:"; diff <(echo "$want") <(echo "$got") | sed 's/^/  /'; ok=0; }
  [ "$(dpkg-deb -f "$deb" Package Section | tr '\n' ' ')" = "Package: vesk Section: games " ] ||
    { echo "  control fields: $(dpkg-deb -f "$deb" Package Section)"; ok=0; }
  head -1 "$root/usr/share/doc/vesk/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
    { echo "  the copyright file is not in the machine-readable format"; ok=0; }
  zcat "$root/usr/share/man/man6/vesk.6.gz" | head -1 | grep -q '^\.TH VESK 6 ' ||
    { echo "  the manual page is not vesk(6)"; ok=0; }
  zcat "$root/usr/share/doc/vesk/changelog.gz" | head -1 | grep -q '^vesk (.*) .*; urgency=' ||
    { echo "  the changelog is not in Debian's format"; ok=0; }
  signed "$root/usr/games/vesk" || ok=0
  [ $ok -eq 1 ] && pass "make deb" || fail "make deb"
}

# make help names every target of the Makefile.
check_help() {
  local help missing=""
  help=$(make -C "$src" --no-print-directory help)
  for target in $(sed -n 's/^\([a-z][a-z-]*\):.*/\1/p' "$src/Makefile"); do
    grep -q "^make $target\b" <<<"$help" || [ "$target" = all ] || missing+=" $target"
  done
  [ -z "$missing" ] && pass "make help lists every target" || fail "make help leaves out:$missing"
}

# The manual page renders without a single groff warning.
check_man() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$src/doc/vesk.6" 2>&1)
  [ -z "$warnings" ] && pass "vesk.6 renders cleanly" || { echo "$warnings" | sed 's/^/  /'; fail "vesk.6 renders with warnings"; }
}

check_help
check_man
check_exe
check_install "$work/root-usr" /usr
check_install "$work/root-local" /usr/local
check_deb
echo "dist: $passed passed, $failed failed"
[ $failed -eq 0 ]
