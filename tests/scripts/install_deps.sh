#!/usr/bin/env bash
# scripts/install-deps against stand-ins for apt-get, dpkg, id and sudo, so that nothing is
# installed: root installs what is missing; a user without sudo, and one whom sudo refuses
# (not in the sudoers file), is told "missing:" and the same command to run as root, never
# "installing:"; a user whom sudo lets installs through it; a missing 32-bit package adds
# the i386 architecture first. And the README's commands for a root shell, run as written,
# ask apt-get for every package that make test's install-deps checks for.
#   bash tests/scripts/install_deps.sh BIN_DIR
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { echo "PASS: $*"; passed=$((passed + 1)); }

# A PATH of the stand-ins and of the few real tools the script needs (g++ for its version);
# sudo is there only where a case puts it. The stand-ins log what they were asked to $work/log.
bin=$work/bin
mkdir -p "$bin"
for tool in bash cat cut grep head sed tr g++; do
  real=$(command -v "$tool") && ln -s "$real" "$bin/$tool"
done
stub() { printf '#!/bin/bash\n%s\n' "$2" >"$bin/$1"; chmod +x "$bin/$1"; }
stub id 'case $1 in -u) echo "${FAKE_UID:-0}" ;; -un) echo "${FAKE_USER:-root}" ;; esac'
# Installed: the packages named in FAKE_INSTALLED.
stub dpkg-query 'for p in $FAKE_INSTALLED; do [ "$p" = "${!#}" ] && { printf "install ok installed"; exit 0; }; done; exit 1'
stub dpkg 'case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) [ -n "${FAKE_I386:-}" ] && echo i386; true ;;
  *) echo "dpkg $*" >>"$LOG" ;;
esac'
stub apt-get 'echo "apt-get $*" >>"$LOG"'
stub apt-cache 'exit 1'
export LOG=$work/log
sudo_lets='[ "$1" = -v ] && exit 0; echo "sudo $*" >>"$LOG"; exec "$@"'
sudo_refuses='echo "$FAKE_USER is not in the sudoers file." >&2; exit 1'

# Runs install-deps for one case: the sets, then variables for the stand-ins (FAKE_UID,
# FAKE_USER, FAKE_INSTALLED, FAKE_I386, SUDO=lets|refuses); sets status, out, err and log.
run() { # sets-word, assignments...
  local sets=$1
  shift
  rm -f "$bin/sudo" "$LOG"
  : >"$LOG"
  local assignment
  for assignment in "$@"; do
    case $assignment in SUDO=lets) stub sudo "$sudo_lets" ;; SUDO=refuses) stub sudo "$sudo_refuses" ;; esac
  done
  # shellcheck disable=SC2086
  env -i PATH="$bin" LOG="$LOG" "$@" bash "$src/scripts/install-deps" $sets >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err") log=$(cat "$LOG")
}
all_build="cmake make g++ g++-$(g++ -dumpversion | cut -d. -f1)-multilib"
root_command="  apt-get update && apt-get install --no-install-recommends cmake"

run build FAKE_INSTALLED="$all_build"
[ $status -eq 0 ] && [ -z "$out$err$log" ] && pass "root, nothing missing: nothing said or done" ||
  fail "root, nothing missing: status $status, said '$out$err', did '$log'"

run build FAKE_INSTALLED="${all_build#cmake }"
[ $status -eq 0 ] && [ "$out" = "installing: cmake" ] &&
  [ "$log" = $'apt-get update -qq\napt-get install -y -qq --no-install-recommends cmake' ] &&
  pass "root, cmake missing: installing: cmake, one update, one install" ||
  fail "root, cmake missing: status $status, said '$out$err', did '$log'"

for case in "with no sudo:" "whom sudo refuses:SUDO=refuses"; do
  label=${case%%:*} sudo=${case#*:}
  run build FAKE_UID=1000 FAKE_USER=someone FAKE_INSTALLED="${all_build#cmake }" $sudo
  ok=1
  [ $status -eq 1 ] || { echo "  status $status"; ok=0; }
  grep -q '^install-deps: missing: cmake$' <<<"$err" || { echo "  no 'missing: cmake'"; ok=0; }
  grep -qx "$root_command" <<<"$err" || { echo "  no root command"; ok=0; }
  grep -q 'installing' <<<"$out$err" && { echo "  says installing"; ok=0; }
  [ -z "$log" ] || { echo "  did: $log"; ok=0; }
  [ $ok -eq 1 ] && pass "a user $label: missing: cmake, and the command for root" ||
    { printf '%s\n' "$out" "$err" | sed 's/^/  | /'; fail "a user $label"; }
done

run build FAKE_UID=1000 FAKE_USER=someone FAKE_INSTALLED="${all_build#cmake }" SUDO=lets
[ $status -eq 0 ] && [ "$out" = "installing: cmake" ] &&
  [ "$log" = $'sudo apt-get update -qq\napt-get update -qq\nsudo apt-get install -y -qq --no-install-recommends cmake\napt-get install -y -qq --no-install-recommends cmake' ] &&
  pass "a user whom sudo lets: installs through sudo" ||
  fail "a user whom sudo lets: status $status, said '$out$err', did '$log'"

run "build test" FAKE_UID=1000 FAKE_USER=someone FAKE_INSTALLED="$all_build"
grep -q '^  dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends .*wine32:i386' <<<"$err" &&
  pass "the root command adds the i386 architecture for the 32-bit Wine" || fail "no i386 architecture in: $err"

# The README's commands for a root shell, as written: the code block after the paragraph
# that sends a user to a root shell, one command a line, run in the tree.
awk '/install the packages/ { found = 1 } found && /^    / { print substr($0, 5); block = 1; next }
     block && !/^$/ { exit }' "$src/README.md" >"$work/readme.sh"
: >"$LOG"
(cd "$src" && env -i PATH="$bin" LOG="$LOG" bash -e "$work/readme.sh") >"$work/out" 2>&1 ||
  fail "the README's root commands failed: $(cat "$work/out")"
wanted=$(cd "$src" && make -n --no-print-directory deps | sed -n 's|^\./scripts/install-deps |--print |p')
[ -n "$wanted" ] || fail "make -n deps names no install-deps call"
# shellcheck disable=SC2086
list=$(env -i PATH="$bin" bash "$src/scripts/install-deps" $wanted 2>&1) || fail "install-deps $wanted: $list"
wanted=$(tr ' ' '\n' <<<"$list" | LC_ALL=C sort -u)
asked=$(sed -n 's/^apt-get install --no-install-recommends //p' "$LOG" | tr ' ' '\n' | LC_ALL=C sort -u)
missed=$(LC_ALL=C comm -23 <(echo "$wanted") <(echo "$asked") | tr '\n' ' ')
[ -z "$missed" ] && pass "the README's root commands install every package make test needs" ||
  fail "the README's root commands leave out: $missed"
awk '/^dpkg --add-architecture i386/ { arch = 1 } /^apt-get update/ && arch { update = 1 }
     /^apt-get install.*:i386/ { exit !update }' "$LOG" &&
  pass "the README adds the i386 architecture and updates before the 32-bit Wine" ||
  fail "the README installs the 32-bit Wine before the i386 architecture and an update: $(cat "$LOG")"

echo "install_deps: $passed passed, $failed failed"
[ $failed -eq 0 ]
