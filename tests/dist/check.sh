#!/usr/bin/env bash
# Checks what users do with the Makefile beyond building and testing: the EXE= build of
# distributed testing workers, make install / make uninstall into a temporary root (also
# by a user who may not), and the Debian package, each ending in a bench of the engine that
# came out with the signature the source must give; also that make help and the manual
# page are whole.
#   bash tests/dist/check.sh [source-dir]
set -u
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
signature=119287
umask 022
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-dist.XXXXXX")
chmod 755 "$work"   # the other user of the refused installs must see into it
# The installs below go into folders of $work, whose records are their own: what this
# tree's own make install recorded stays as it is.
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

# The files below $1, relative to it, one a line, sorted (none when $1 is not there).
files_below() { [ ! -d "$1" ] || (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }
# The folders below $1 and $1 itself, the same way ("." for $1).
folders_below() { [ ! -d "$1" ] || (cd "$1" && find . -type d | sed 's|^\./||' | LC_ALL=C sort); }

# make install with a PREFIX ($2, or the default) into DESTDIR $1, where the folders after
# it are there already, then make uninstall: it removes every file and every folder that
# install created, and leaves those that were there.
check_install() {
  local root=$1 prefix=$2 want ok=1 folders folder
  shift 2
  for folder in "$@"; do mkdir -p "$root/$folder"; done
  folders=$(folders_below "$root")
  local bin=${prefix#/}/bin doc=${prefix#/}/share/doc/vesk
  want=$(printf '%s\n' "$bin/vesk" "$bin/vesk-plus" "${prefix#/}/share/man/man6/vesk.6" \
         "$doc/CHANGELOG.md" "$doc/LICENSE" "$doc/README.md")
  [ -x "$src/build/bin/vesk-32" ] && want+=$(printf '\n%s' "$bin/vesk-32" "$bin/vesk-32-basic")
  want=$(LC_ALL=C sort <<<"$want")
  local at=(DESTDIR="$root")
  [ "$prefix" = /usr/local ] || at+=(PREFIX="$prefix")
  mk install "${at[@]}" || ok=0
  local got
  got=$(files_below "$root")
  [ "$got" = "$want" ] || { echo "  installed files differ:"; diff <(echo "$want") <(echo "$got") | sed 's/^/  /'; ok=0; }
  for engine in "$root/$bin"/vesk*; do signed "$engine" || ok=0; done
  mk uninstall "${at[@]}" || ok=0
  got=$(files_below "$root")
  [ -z "$got" ] || { echo "  left after make uninstall:"; echo "$got" | sed 's/^/  /'; ok=0; }
  got=$(folders_below "$root")
  [ "$got" = "$folders" ] || { echo "  the folders differ from those before make install:"
    diff <(echo "$folders") <(echo "$got") | sed 's/^/  /'; ok=0; }
  [ $ok -eq 1 ] && pass "make install and uninstall, PREFIX=$prefix${1:+, with $* there}" ||
    fail "make install and uninstall, PREFIX=$prefix${1:+, with $* there}"
}

# Runs a command as a user who is not root: nobody when the tests run as root, otherwise
# the user himself, for whom the folders he must not change are made read-only.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"
  else "$@"; fi
}
lock() { [ "$(id -u)" -eq 0 ] || find "$@" -type d -exec chmod a-w {} +; }
unlock() { [ "$(id -u)" -eq 0 ] || find "$@" -type d -exec chmod u+w {} +; }

# A user's own clone of the Makefile and the scripts, with the build folder's list of the
# install destinations (and CMake's install script), owned by the user of as_user.
make_clone() {
  rm -rf "$1"
  mkdir -p "$1/build"
  cp -r "$src/Makefile" "$src/scripts" "$1/"
  cp "$src/build/install-folders.txt" "$src/build/cmake_install.cmake" "$1/build/" 2>/dev/null
  [ "$(id -u)" -ne 0 ] || chown -R nobody "$1"
}

# make install into a prefix the user may not write stops before copying anything and
# says what to do: install as root, or into PREFIX=$HOME/.local.
check_install_refused() {
  local clone=$work/clone-install locked=$work/locked out status ok=1
  make_clone "$clone"
  mkdir -p "$locked"
  lock "$locked"
  out=$(as_user make -C "$clone" --no-print-directory -o all install PREFIX="$locked/vesk" 2>&1)
  status=$?
  unlock "$locked"
  [ $status -ne 0 ] || { echo "  make install exited with status 0"; ok=0; }
  grep -q "PREFIX=\$HOME/.local" <<<"$out" && grep -q "as root" <<<"$out" ||
    { echo "  no word on root or PREFIX=\$HOME/.local"; ok=0; }
  [ ! -e "$locked/vesk" ] || { echo "  make install created $locked/vesk"; ok=0; }
  [ $ok -eq 1 ] && pass "make install where the user may not write: refused, with what to do" ||
    { echo "$out" | sed 's/^/  | /'; fail "make install where the user may not write"; }
}

# make uninstall by a user who may not remove what root (or he himself, into folders now
# read-only) installed fails, says who installed it and to run it as root, removes nothing
# and keeps the record; the uninstall that may, later, removes it all.
check_uninstall_refused() {
  local root=$work/root-refused clone=$work/clone-uninstall out status ok=1 files installer record
  mk install DESTDIR="$root" || { fail "make install before the refused make uninstall"; return; }
  make_clone "$clone"
  record=$clone/build/$(basename "$(bash "$src/scripts/install-record" path build "$root" /usr/local)")
  mv "$src/build/${record##*/}" "$record"
  cp "$record" "$work/record-before"
  files=$(files_below "$root")
  installer=$(stat -c %U "$root/usr/local/bin/vesk")
  lock "$root"
  out=$(as_user make -C "$clone" --no-print-directory uninstall DESTDIR="$root" 2>&1)
  status=$?
  unlock "$root"
  [ $status -ne 0 ] || { echo "  make uninstall exited with status 0"; ok=0; }
  grep -q "the files that $installer installed" <<<"$out" && grep -q "as root" <<<"$out" ||
    { echo "  no word on who installed the files ($installer) and on root"; ok=0; }
  [ "$(files_below "$root")" = "$files" ] || { echo "  files were removed"; ok=0; }
  cmp -s "$record" "$work/record-before" || { echo "  the record ${record#"$clone/"} is gone or changed"; ok=0; }
  [ $ok -eq 1 ] || echo "$out" | sed 's/^/  | /'
  out=$(make -C "$clone" --no-print-directory uninstall DESTDIR="$root" 2>&1) ||
    { echo "$out" | sed 's/^/  | /'; echo "  the uninstall that may failed"; ok=0; }
  [ ! -e "$root" ] || { echo "  left after the uninstall that may:"; find "$root" | sed 's/^/  /'; ok=0; }
  [ ! -e "$record" ] || { echo "  the record is left"; ok=0; }
  [ $ok -eq 1 ] && pass "make uninstall by a user who may not: refused, record kept" ||
    fail "make uninstall by a user who may not"
}

# Two installs from one build, into /usr/local and into a home's ~/.local (as root's and a
# user's would be), keep a record each: the uninstall of one removes its own files and
# leaves the other's, and one that names neither destination removes nothing and names both.
check_records_per_prefix() {
  local root=$work/root-two home=/home/someone/.local ok=1 out
  mk install DESTDIR="$root" && mk install DESTDIR="$root" PREFIX="$home" ||
    { fail "make install into /usr/local and $home"; return; }
  local system user
  system=$(files_below "$root/usr/local") user=$(files_below "$root$home")
  out=$(make -C "$src" --no-print-directory uninstall DESTDIR="$root" PREFIX=/opt 2>&1) &&
    { echo "  make uninstall into /opt, where nothing was installed, succeeded"; ok=0; }
  grep -q "^  $root/usr/local\$" <<<"$out" && grep -q "^  $root$home\$" <<<"$out" ||
    { echo "$out" | sed 's/^/  | /'; echo "  make uninstall into /opt names not both installs"; ok=0; }
  mk uninstall DESTDIR="$root" PREFIX="$home" || ok=0
  [ -z "$(files_below "$root$home")" ] || { echo "  left in $home:"; files_below "$root$home" | sed 's/^/  /'; ok=0; }
  [ "$(files_below "$root/usr/local")" = "$system" ] || { echo "  the uninstall from $home changed /usr/local"; ok=0; }
  mk uninstall DESTDIR="$root" || ok=0
  [ ! -e "$root" ] || { echo "  left after both uninstalls:"; find "$root" | sed 's/^/  /'; ok=0; }
  [ -n "$user" ] || { echo "  nothing was installed into $home"; ok=0; }
  [ $ok -eq 1 ] && pass "make install into two prefixes: one record each, each uninstall its own" ||
    fail "make install into two prefixes"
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
  want=$(printf '%s\n' usr/games/vesk usr/games/vesk-plus usr/share/doc/vesk/README.md.gz usr/share/doc/vesk/changelog.gz \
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
  signed "$root/usr/games/vesk-plus" || ok=0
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

# What make help and the README say of make pgo, make deps and make holds: the pgo row names
# as many engines as make pgo builds, the deps rows name the WebAssembly set where make deps
# installs it, and the make rows say that the tests come only with GoogleTest, which a
# configuration without it indeed leaves out.
check_help_truths() {
  local help readme ok=1 engines count words=(no one two three four five six seven eight)
  help=$(make -C "$src" --no-print-directory help)
  readme=$(cat "$src/README.md")
  engines=$(make -C "$src" --no-print-directory -f Makefile -f - vesk-print-engines <<<'vesk-print-engines: ; @echo $(ENGINES)')
  count=$(wc -w <<<"$engines")
  grep -q "^make pgo .* ${words[$count]} engines" <<<"$help" ||
    { echo "  make pgo builds $count engines ($engines); make help says: $(grep '^make pgo' <<<"$help")"; ok=0; }
  if make -C "$src" --no-print-directory -n deps | grep -qw wasm; then
    awk '/^make deps /, /^make deps-build/' <<<"$help" | grep -q WebAssembly || { echo "  make help's deps row leaves out the WebAssembly set"; ok=0; }
    grep '^| `make deps`' <<<"$readme" | grep -q WebAssembly || { echo "  the README's deps row leaves out the WebAssembly set"; ok=0; }
  fi
  cmake -S "$src" -B "$work/no-gtest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null 2>&1 &&
    ! cmake --build "$work/no-gtest" --target help | grep -q vesk-tests ||
    { echo "  a configuration without GoogleTest still has the tests"; ok=0; }
  awk '/^make  /, /^make EXE/' <<<"$help" | grep -q GoogleTest || { echo "  make help's make row says nothing of GoogleTest"; ok=0; }
  grep '^| `make` |' <<<"$readme" | grep -q GoogleTest || { echo "  the README's make row says nothing of GoogleTest"; ok=0; }
  [ $ok -eq 1 ] && pass "make help and the README on make, make pgo and make deps" ||
    fail "make help and the README on make, make pgo and make deps"
}

# The manual page renders without a single groff warning.
check_man() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$src/doc/vesk.6" 2>&1)
  [ -z "$warnings" ] && pass "vesk.6 renders cleanly" || { echo "$warnings" | sed 's/^/  /'; fail "vesk.6 renders with warnings"; }
}

check_help
check_help_truths
check_man
check_exe
check_install "$work/root-usr" /usr usr/bin usr/share/man
check_install "$work/root-local" /usr/local
check_install_refused
check_uninstall_refused
check_records_per_prefix
check_deb
echo "dist: $passed passed, $failed failed"
[ $failed -eq 0 ]
