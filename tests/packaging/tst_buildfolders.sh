#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tst_buildfolders.sh <source dir>
# A build folder configured with the tests and then again without them lists no tests any more
# (ctest would otherwise offer tests whose programs are no longer built), and lists them again
# when the tests are switched back on. Configuring alone is enough: nothing is built.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
count() {
    (cd "$scratch/build" && ctest -N 2>/dev/null | sed -n 's/^Total Tests: //p')
}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$source_dir" -B "$scratch/build" "${generator[@]}" -DG305_TESTS=ON >/dev/null
with=$(count)
[ "${with:-0}" -gt 0 ] || fail "a folder configured with the tests lists ${with:-no} tests"
cmake -S "$source_dir" -B "$scratch/build" -DG305_TESTS=OFF >/dev/null
without=$(count)
[ "${without:-0}" -eq 0 ] || fail "after switching the tests off, ctest still lists $without tests"
cmake -S "$source_dir" -B "$scratch/build" -DG305_TESTS=ON >/dev/null
again=$(count)
[ "${again:-0}" -eq "${with:-0}" ] || fail "switched on again, ctest lists ${again:-no} tests, not $with"
[ "$failures" -eq 0 ] || exit 1
echo "tests listed: $with with the tests, $without without"
