#!/usr/bin/env bash
# The README's "Command line" section and the engine agree: every one of the usual argument
# forms that the 64-bit engine takes (exit status 0) stands in the section's list, and one it
# does not take exits with status 2, as the section says.
#   bash tests/scripts/readme_command_line.sh BIN_DIR
set -u
bin=${1:?usage: readme_command_line.sh BIN_DIR}
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
failed=0
section=$(awk '/^## Command line$/ { on = 1; next } on && /^## / { exit } on' "$readme")
listed=$(sed -n 's/^    \(vesk .*\)/\1/p' <<<"$section")
[ -n "$listed" ] || { echo "FAIL: README.md has no list under \"## Command line\""; exit 1; }
for form in -h --help -v -V --version help version bench; do
  timeout 60 "$bin/vesk" "$form" </dev/null >/dev/null 2>&1
  status=$?
  [ $status -eq 0 ] || continue
  if grep -qE "(^|[ ,])vesk $form([ ,]|$)" <<<"$listed"; then echo "PASS: vesk $form (status 0) is in the README's list"
  else echo "FAIL: vesk $form exits with status 0, but the README's list leaves it out"; failed=1; fi
done
timeout 60 "$bin/vesk" --no-such-argument </dev/null >/dev/null 2>&1
status=$?
if [ $status -eq 2 ] && grep -q 'exit status 2' <<<"$section"; then echo "PASS: an argument the engine does not take: status 2, as the README says"
else echo "FAIL: an argument the engine does not take gave status $status"; failed=1; fi
exit $failed
