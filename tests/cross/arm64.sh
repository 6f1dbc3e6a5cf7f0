#!/usr/bin/env bash
# The ARM builds (vesk and vesk-plus) under qemu's user-mode emulation: the bench signature,
# the name and the exact uci answer, the fixed-depth result against the Linux x86-64 build,
# and a short pipe session.
#   bash tests/cross/arm64.sh <arm64-build-dir> [<linux-bin-dir>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
vesk=$(cd "${1:?usage: arm64.sh <arm64-build-dir> [<linux-bin-dir>]}" && pwd)/bin/vesk
linux=${2:-}
[ -x "$vesk" ] || { echo "FAIL: no engine at $vesk (make arm64 builds it)"; exit 1; }
command -v qemu-aarch64 >/dev/null || { echo "SKIP: qemu-user is not installed"; exit 0; }
# shellcheck source=common.sh
. "$here/common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-arm64.XXXXXX")
trap 'rm -rf "$work"' EXIT

file "$vesk" 2>/dev/null | grep -q 'ARM aarch64.*statically linked' && pass "an ARM program, statically linked" ||
  fail "not a static ARM program: $(file "$vesk")"
version=$(timeout 60 qemu-aarch64 "$vesk" --version)
grep -q 'popcount in use' <<<"$version" && pass "the population count is in use" ||
  fail "the ARM build counts bits in software"
# Named for its processor, not for x86's 64-bit mode: banner, id name and --version.
[[ $version == "Vesk 1.1 arm64, 64-bit build, "* ]] && pass "--version names the ARM build" ||
  fail "--version says '$version', not 'Vesk 1.1 arm64, 64-bit build, ...'"
check_bench arm64 qemu-aarch64 "$vesk"
check_uci arm64 arm64 qemu-aarch64 "$vesk"
check_depth arm64 "${linux:+$linux/vesk}" qemu-aarch64 "$vesk"
check_pipe_session arm64 qemu-aarch64 "$vesk"

plus=${vesk%/vesk}/vesk-plus
if [ -x "$plus" ]; then
  check_bench arm64-plus qemu-aarch64 "$plus"
  check_uci arm64-plus plusarm64 qemu-aarch64 "$plus"
  check_depth arm64-plus "${linux:+$linux/vesk-plus}" qemu-aarch64 "$plus"
  check_pipe_session arm64-plus qemu-aarch64 "$plus"
else
  fail "no vesk-plus beside $vesk (make arm64 builds it)"
fi

echo "arm64: $passed passed, $failed failed"
[ $failed -eq 0 ]
