#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tst_package.sh <source dir> <package dir> <project version> <sample database> <import built: 0|1>
# Builds the Debian source and binary packages with scripts/package in the package dir, which it
# empties first and which stays in one place so the compiler cache serves the next run (lintian
# must report no error and no warning), then checks the binary package: its control fields, its
# files, the man pages, the AppStream metadata, the desktop entry, the icons and the import
# command's --version and --help. Last it starts the unpacked launcher under a real X server with a
# scratch home, twice: the first start copies the sample database into the data folder, the second
# finds a database there and must leave it as it is.
# With G305_PACKAGE_DEB set to a built group305_*.deb, the build is skipped and that package is
# checked (for running the start-up checks many times in a row).
set -euo pipefail
source_dir=$1
out=$2
version=$3
sample=$4
with_import=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
source "$source_dir/scripts/packages.sh"

# The packages.
if [ -n "${G305_PACKAGE_DEB:-}" ]; then
    deb=$G305_PACKAGE_DEB
else
    if ! G305_PACKAGE_DIR="$out" G305_JOBS=4 "$source_dir/scripts/package" >"$scratch/package.log" 2>&1
    then
        cat "$scratch/package.log" >&2
        echo "FAIL: scripts/package" >&2
        exit 1
    fi
    sed -n '/^lintian /,$p' "$scratch/package.log"
    # scripts/package has lintian fail on errors and warnings; the report is read here as well, so a
    # change of that option cannot let one through.
    if grep -E '^[EW]: ' "$scratch/package.log" >&2; then
        fail "lintian reports errors or warnings"
    fi
    [ "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)" = "$version" ] \
        || fail "debian/changelog is not at the project version $version"
    for file in "group305_$version.dsc" "group305_$version.tar.xz"; do
        [ -f "$out/$file" ] || fail "no source package file $file"
    done
    shopt -s nullglob
    debs=("$out"/group305_"$version"_*.deb)
    shopt -u nullglob
    [ ${#debs[@]} -eq 1 ] || {
        echo "FAIL: expected one group305_${version}_*.deb, found ${#debs[@]}" >&2
        exit 1
    }
    deb=${debs[0]}
    [ "$(tail -n 1 "$scratch/package.log")" = "$deb" ] \
        || fail "scripts/package does not end with the path of the package"
fi

# The control fields.
[ "$(dpkg-deb -f "$deb" Package)" = group305 ] || fail "package name is not group305"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
has() { # has FIELD-VALUE PACKAGE: a name at the start or after ", " or "| ", maybe versioned
    grep -Eq "(^|[,|] *)$2( \(|,|$| \|)" <<<"$1"
}
# The toolkit's own texts (the text fields' context menus) are Russian only with its translation.
needed=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n
        libjpeg62-turbo libsqlite3-0 hicolor-icon-theme "${G305_FONT_DEPENDS[@]}")
[ "$with_import" = 1 ] && needed+=(libmdb3)
for package in "${needed[@]}"; do
    has "$depends" "$package" || fail "Depends lacks $package"
done
# The font names the program gives Qt's font database hold only for the Qt it was built with.
qt_abi=$(dpkg-query -W -f='${Version}' libqt6core6 | sed 's/[+~-].*//')
grep -Fq "qt6-base-abi (= $qt_abi)" <<<"$depends" || fail "Depends lacks qt6-base-abi (= $qt_abi)"
for package in "${G305_FONT_RECOMMENDS[@]}"; do
    has "$recommends" "$package" || fail "Recommends lacks $package"
    has "$depends" "$package" && fail "$package is both a dependency and a recommendation"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
# Every dependency must be installed or installable here (a simulation; nothing is changed).
apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 || {
    cat "$scratch/apt.log" >&2
    fail "apt cannot install the package"
}

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# The files.
programs=(group305 group305-launcher)
[ "$with_import" = 1 ] && programs+=(group305-import)
metainfo=usr/share/metainfo/example.c_seed_9a2d8e6f.group305.metainfo.xml
sizes=(16 22 24 32 48 64 128 256)
expected=(usr/share/applications/group305.desktop usr/share/group305/305.mdb
          usr/share/icons/hicolor/scalable/apps/group305.svg "$metainfo"
          usr/share/doc/group305/copyright usr/share/doc/group305/changelog.gz)
for program in "${programs[@]}"; do
    expected+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz"
               "usr/share/man/ru/man1/$program.1.gz")
done
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/group305.png")
done
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "files of the package differ from the expected list:"
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
for program in "${programs[@]}"; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
# The same SQL script makes the same data; the file's bytes may differ with the build.
if [ "$(sqlite3 "$root/usr/share/group305/305.mdb" .dump)" != "$(sqlite3 "$sample" .dump)" ]; then
    fail "the packaged 305.mdb does not hold the sample the build made"
fi
grep -q '^License: GPL-3+$' "$root/usr/share/doc/group305/copyright" \
    || fail "the copyright file names no GPL-3+ licence"

# The man pages: each renders without a warning, has a NAME line for whatis and is in its language.
for program in "${programs[@]}"; do
    for page in "usr/share/man/man1/$program.1.gz" "usr/share/man/ru/man1/$program.1.gz"; do
        [ -f "$root/$page" ] || continue
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
        whatis=$(lexgrog "$root/$page" 2>&1) || fail "$page has no NAME section whatis can read"
        grep -q "\"$program - " <<<"$whatis" || fail "$page: whatis reads '$whatis'"
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$root/$page" 2>/dev/null)
        grep -q "group305 $version" <<<"$text" || fail "$page does not show version $version"
        case $page in
        */ru/*) grep -q 'ОПИСАНИЕ' <<<"$text" || fail "$page is not Russian" ;;
        *) grep -q 'DESCRIPTION' <<<"$text" || fail "$page is not English" ;;
        esac
    done
done

# The AppStream metadata: valid, at this version, launching the packaged desktop entry.
if ! report=$(appstreamcli validate --no-net "$root/$metainfo" 2>&1); then
    fail "appstreamcli validate: $report"
fi
if ! report=$(appstreamcli validate-tree --no-net "$root" 2>&1); then
    fail "appstreamcli validate-tree: $report"
fi
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$root/$metainfo" \
    || fail "the metadata lists no release $version"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$root/$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] \
    || fail "the metadata launches '$launchable', which the package lacks"
for element in name summary; do
    grep -q "<$element xml:lang=\"ru\">" "$root/$metainfo" || fail "no Russian $element"
done
grep -q '<p xml:lang="ru">' "$root/$metainfo" || fail "no Russian description"
grep -q '<content_rating type="oars-1.1"' "$root/$metainfo" || fail "no content rating"
for screenshot in $(sed -n 's|.*<image>.*/\(docs/screenshots/[^<]*\)</image>.*|\1|p' \
    "$root/$metainfo"); do
    [ -f "$source_dir/$screenshot" ] || fail "the metadata shows $screenshot, which docs/ lacks"
done

# The import command: --version and --help print and end with 0, and show the package's version.
if [ "$with_import" = 1 ]; then
    import="$root/usr/bin/group305-import"
    if output=$("$import" --version 2>&1); then
        [ "$output" = "group305-import $version" ] || fail "--version prints '$output'"
    else
        fail "--version ends with $?"
    fi
    if output=$("$import" --help 2>&1); then
        grep -q "^group305-import $version\$" <<<"$output" || fail "--help shows no version"
        grep -q -- '--version' <<<"$output" || fail "--help does not name --version"
    else
        fail "--help ends with $?"
    fi
fi

# The desktop entry.
entry="$root/usr/share/applications/group305.desktop"
if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
fi
key() { sed -n "s/^$1=//p" "$entry"; }
for localised in 'Name\[ru\]' 'Comment\[ru\]'; do
    value=$(key "$localised")
    # Russian text is Cyrillic: at least one byte outside ASCII.
    LC_ALL=C grep -q '[^ -~]' <<<"$value" || fail "$localised is not Russian: '$value'"
done
[ -n "$(key Name)" ] && [ -n "$(key Comment)" ] || fail "no untranslated Name and Comment"
exec_program=$(key Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec names $exec_program, which the package lacks"
[ "$(key Icon)" = group305 ] || fail "Icon is not group305"

# The icons.
icons="$root/usr/share/icons/hicolor"
for size in "${sizes[@]}"; do
    png="$icons/${size}x${size}/apps/group305.png"
    [ -f "$png" ] || continue
    # The PNG signature, then the IHDR chunk whose first fields are width and height (big-endian).
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" \
        | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] \
        || fail "${size}x${size} icon is ${width}x${height}"
done
grep -q '<svg[^>]* viewBox="0 0 [0-9]* [0-9]*"' "$icons/scalable/apps/group305.svg" \
    || fail "the scalable icon is not an SVG with a viewBox"

# Starting the installed program.
home="$scratch/home"
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp "$root/usr/share/group305/305.mdb" "$scratch/own.mdb"
# A database of the user's that differs from the sample: the second start must keep it.
sqlite3 "$scratch/own.mdb" 'PRAGMA user_version = 305;'
mkdir -p "$scratch/xdg/group305"
cp "$scratch/own.mdb" "$scratch/xdg/group305/305.mdb"

cat >"$scratch/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X session: start "$1" with XDG_DATA_HOME "$2" (empty: unset), wait for its
# first visible window and describe it.
set -uo pipefail
launcher=$1
if [ -n "$2" ]; then export XDG_DATA_HOME=$2; else unset XDG_DATA_HOME; fi
"$launcher" >"$3.log" 2>&1 &
pid=$!
# Start-up reports a table that fails to open in a box before the main window is shown, so the
# first visible window tells whether the program found its database.
timeout 60 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1
windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)
{
    echo "cwd=$(readlink "/proc/$pid/cwd")"
    echo "count=$(wc -w <<<"$windows")"
    for window in $windows; do
        echo "name=$(xdotool getwindowname "$window")"
        xwininfo -id "$window" | sed -n 's/^ *Width: /width=/p'
        xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = /class=/p'
        # The whole output first: a reader that stops at the first match (grep -q) would kill
        # xprop with SIGPIPE in the middle of the icon's pixels, and pipefail would report that.
        icon=$(xprop -id "$window" _NET_WM_ICON)
        [[ $icon == '_NET_WM_ICON(CARDINAL) = '*'Icon ('* ]] && echo icon=yes
    done
} >"$3"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$scratch/session.sh"

run_session() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_QPA_PLATFORM \
        HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_DATA_DIRS="$root/usr/share:/usr/share" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        "$scratch/session.sh" "$root/usr/bin/group305-launcher" "$@"
}

check_start() {
    local report=$1 folder=$2
    echo "--- $(basename "$report")"
    cat "$report"
    grep -qx "cwd=$folder" "$report" || fail "the program did not run in $folder"
    grep -qx 'count=1' "$report" || fail "expected only the main window to be visible"
    grep -qx 'name=group305' "$report" || fail "no window titled group305 (the application title)"
    grep -qx 'width=745' "$report" || fail "the visible window is not the 745-pixel main window"
    grep -qx 'class="group305", "group305"' "$report" \
        || fail "WM_CLASS does not match the desktop entry's StartupWMClass"
    grep -qx 'icon=yes' "$report" || fail "the main window carries no icon"
}

run_session "" "$scratch/first"
data="$home/.local/share/group305"
check_start "$scratch/first" "$data"
cmp -s "$data/305.mdb" "$root/usr/share/group305/305.mdb" \
    || fail "the first start did not copy the sample database to $data"
[ -w "$data/305.mdb" ] || fail "the copied database is not writable"
leftovers=$(find "$data" -name '.305.mdb.*')
[ -z "$leftovers" ] || fail "the launcher left partial copies: $leftovers"

run_session "$scratch/xdg" "$scratch/second"
check_start "$scratch/second" "$scratch/xdg/group305"
cmp -s "$scratch/xdg/group305/305.mdb" "$scratch/own.mdb" \
    || fail "the launcher replaced the existing database"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; program output:" >&2
    cat "$scratch/first.log" "$scratch/second.log" >&2 || true
    exit 1
fi
echo "package $(basename "$deb"): all checks passed"
