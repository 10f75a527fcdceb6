#!/usr/bin/env bash
# tst_package.sh <build dir> <source dir> <sample database> <import command built: 0|1>
# Makes the Debian package from the build tree, unpacks it into a scratch root and checks its
# control fields, its files, the desktop entry and the icons; then starts the unpacked launcher
# under a real X server with a scratch home, twice: the first start copies the sample database
# into the data folder, the second finds a database there and must leave it as it is.
set -euo pipefail
build=$1
source_dir=$2
sample=$3
with_import=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The package.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
}
shopt -s nullglob
debs=("$scratch"/out/group305_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || {
    echo "FAIL: expected one group305_*.deb, found ${#debs[@]}" >&2
    exit 1
}
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = group305 ] || fail "package name is not group305"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
source "$source_dir/scripts/packages.sh"
needed=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libjpeg62-turbo libsqlite3-0
        hicolor-icon-theme "${G305_FONT_PACKAGES[@]}")
[ "$with_import" = 1 ] && needed+=(libmdb3)
for package in "${needed[@]}"; do
    # A dependency is a name at the start of the field or after ", " or "| ", maybe versioned.
    grep -Eq "(^|[,|] *)$package( \(|,|$| \|)" <<<"$depends" || fail "Depends lacks $package"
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

sizes=(16 22 24 32 48 64 128 256)
expected=(usr/bin/group305 usr/bin/group305-launcher usr/share/applications/group305.desktop
          usr/share/group305/305.mdb usr/share/icons/hicolor/scalable/apps/group305.svg)
[ "$with_import" = 1 ] && expected+=(usr/bin/group305-import)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/group305.png")
done
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "files of the package differ from the expected list:"
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
for program in group305 group305-launcher $([ "$with_import" = 1 ] && echo group305-import); do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
cmp -s "$root/usr/share/group305/305.mdb" "$sample" \
    || fail "the packaged 305.mdb is not the sample the build made"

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
        xprop -id "$window" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = .*Icon (' \
            && echo icon=yes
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
