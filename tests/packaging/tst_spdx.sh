#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tst_spdx.sh <source dir>
# scripts/spdx over a scratch checkout with one file of each kind: --check lists exactly the
# source files without the line and fails; a run adds the line in each language's comment style in
# the right place and keeps modes; a second run changes nothing; --check then passes. Data and
# documentation files are never touched.
set -euo pipefail
spdx="$1/scripts/spdx"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

repo="$scratch/repo"
mkdir -p "$repo/src" "$repo/scripts" "$repo/debian" "$repo/db" "$repo/docs"
cd "$repo"
printf '// A unit.\nint f();\n' >src/unit.h
printf '#include "unit.h"\nint f() { return 1; }\n' >src/unit.cpp
printf 'add_library(unit src/unit.cpp)\n' >CMakeLists.txt
printf 'set(X 1)\n' >src/Policy.cmake
printf '#!/usr/bin/env bash\necho run\n' >scripts/run
chmod 755 scripts/run
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >debian/rules
chmod 755 debian/rules
printf 'fn() { :; }\n' >scripts/lib.sh
printf 'CREATE TABLE t (a);\n' >db/data.sql
printf '<?xml version="1.0"?>\n<component/>\n' >docs/meta.xml.in
printf '[Desktop Entry]\nType=Application\n' >docs/app.desktop
printf '# Title\n' >README.md
printf 'plain text, no shebang\n' >docs/notes
printf '\x89PNG\r\n' >docs/icon.png
printf '// SPDX-License-Identifier: MIT\n// Kept as it is.\nint g();\n' >src/own.h
printf 'untracked\n' >src/untracked.cpp
git init -q . && git add -- ':!src/untracked.cpp' && git -c user.name=t -c user.email=t@t commit -qm x

expected_lacking='CMakeLists.txt
db/data.sql
debian/rules
docs/app.desktop
docs/meta.xml.in
scripts/lib.sh
scripts/run
src/Policy.cmake
src/unit.cpp
src/unit.h'
before=$(git ls-files -z | xargs -0 sha256sum)

if listed=$("$spdx" --check "$repo" 2>/dev/null); then
    fail "--check passes on files without the line"
fi
[ "$(LC_ALL=C sort <<<"$listed")" = "$expected_lacking" ] \
    || fail "--check lists: $(tr '\n' ' ' <<<"$listed")"
[ "$(git ls-files -z | xargs -0 sha256sum)" = "$before" ] || fail "--check changed files"

"$spdx" "$repo" >/dev/null

tag='SPDX-License-Identifier: GPL-3.0-or-later'
expect_head() { # expect_head FILE LINES...: the file's first lines are exactly LINES
    local file=$1
    shift
    local wanted actual
    wanted=$(printf '%s\n' "$@")
    actual=$(head -n $# "$file")
    [ "$actual" = "$wanted" ] || fail "$file begins: $(head -n 3 "$file" | tr '\n' '|')"
}
expect_head src/unit.h "// $tag" '// A unit.' 'int f();'
expect_head src/unit.cpp "// $tag" '#include "unit.h"'
expect_head CMakeLists.txt "# $tag" 'add_library(unit src/unit.cpp)'
expect_head src/Policy.cmake "# $tag" 'set(X 1)'
expect_head scripts/run '#!/usr/bin/env bash' "# $tag" 'echo run'
expect_head debian/rules '#!/usr/bin/make -f' "# $tag" '%:'
expect_head scripts/lib.sh "# $tag" 'fn() { :; }'
expect_head db/data.sql "-- $tag" 'CREATE TABLE t (a);'
expect_head docs/meta.xml.in '<?xml version="1.0"?>' "<!-- $tag -->" '<component/>'
expect_head docs/app.desktop "# $tag" '[Desktop Entry]'
[ -x scripts/run ] && [ -x debian/rules ] || fail "a script lost its executable mode"
[ "$(stat -c %a scripts/lib.sh)" = 644 ] || fail "scripts/lib.sh changed its mode"
unchanged() { [ "$(sha256sum "$1")" = "$(grep "  $1\$" <<<"$before")" ]; }
for file in README.md docs/notes docs/icon.png src/own.h; do
    unchanged "$file" || fail "$file was changed"
done
[ "$(cat src/untracked.cpp)" = untracked ] || fail "an untracked file was changed"
grep -c 'SPDX' src/own.h | grep -qx 1 || fail "a file with its own SPDX line got a second one"

after=$(git ls-files -z | xargs -0 sha256sum)
"$spdx" "$repo" >/dev/null
[ "$(git ls-files -z | xargs -0 sha256sum)" = "$after" ] || fail "a second run changed files"
"$spdx" --check "$repo" >/dev/null || fail "--check fails after the lines were added"

[ "$failures" -eq 0 ] || exit 1
echo "scripts/spdx: all checks passed"
