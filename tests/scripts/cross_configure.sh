#!/usr/bin/env bash
# The cross trees configured again, as make windows and make arm64 do on every run, with the
# toolchain file on the command line: the second run gives no CMake warning (CMake reads a
# toolchain file only on the first, and called it unused from then on). One tree for each
# toolchain of cmake/toolchains whose compiler is installed.
#   bash tests/scripts/cross_configure.sh BIN_DIR
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0 tried=0
for toolchain in "$src"/cmake/toolchains/*.cmake; do
  name=$(basename "$toolchain" .cmake)
  # A part that the others include is no toolchain of its own.
  grep -q "include(.*/$name.cmake)" "$src"/cmake/toolchains/*.cmake && continue
  for run in first second; do
    timeout 300 cmake -S "$src" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$name.cmake" >"$work/$name.$run.out" 2>"$work/$name.$run.err" || break
  done
  if grep -q 'was not found in the PATH' "$work/$name.first.err"; then
    echo "SKIP: $name (its compiler is not installed; make deps installs it)"
    continue
  fi
  tried=$((tried + 1))
  if [ -s "$work/$name.first.err" ] || [ ! -e "$work/$name.second.err" ] || [ -s "$work/$name.second.err" ]; then
    echo "FAIL: $name: configured twice, CMake said:"
    cat "$work/$name".*.err | sed 's/^/  | /'
    failed=$((failed + 1))
  else
    echo "PASS: $name: configured twice, not a word on standard error"
    passed=$((passed + 1))
  fi
done
echo "cross_configure: $passed passed, $failed failed, $tried toolchains"
[ $failed -eq 0 ]
