# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages the build, the tests and the program need; sourced by the other scripts.
G305_BUILD_PACKAGES=(
    cmake g++ ninja-build ccache pkg-config
    qt6-base-dev qt6-base-private-dev libgl-dev libjpeg62-turbo-dev libsqlite3-dev
    libxcb1-dev libxcb-shape0-dev mdbtools-dev libglib2.0-dev libfreetype-dev libpq-dev
    dpkg-dev file qt6-translations-l10n pandoc
)
# What building the Debian package and checking it need beyond the build (scripts/package, the
# packaging test).
G305_PACKAGE_PACKAGES=(debhelper lintian appstream desktop-file-utils)
# postgresql-15: the tests start servers of their own (initdb in a scratch folder, socket only).
G305_TEST_PACKAGES=(xvfb xauth xdotool x11-utils openbox tint2 sqlite3 clang-format desktop-file-utils
    postgresql-15)
# What CI checks beyond the tests: clang-query for scripts/check-connects.
G305_CHECK_PACKAGES=(clang-tools)
# The screens name Windows font families; these free fonts stand in for them (see src/shell/fonts.cpp).
# Most text is laid out in MS Sans Serif, Arial and Times New Roman: their stand-ins are the
# package's dependencies; the others only bring a heading or a label closer to its original face
# and are recommended (debian/rules reads both lists).
G305_FONT_DEPENDS=(fonts-liberation2 fonts-wine)
G305_FONT_RECOMMENDS=(
    fonts-open-sans fonts-urw-base35 fonts-blankenburg fonts-sjfonts fonts-paratype
    fonts-dejavu-core fonts-dejavu-extra fonts-triod-postnaja
)
G305_FONT_PACKAGES=("${G305_FONT_DEPENDS[@]}" "${G305_FONT_RECOMMENDS[@]}")

g305_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages and no root rights: ${missing[*]}" >&2
            return 1
        fi
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

g305_configure_and_build() {
    local top=$1 build=$2
    shift 2
    # Paths below the checkout count as relative for ccache, so another clone reuses the cache
    # (debug info then names the first clone's folder, which is harmless).
    export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$build" "$@" >/dev/null
    else
        cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$build" --parallel "$(nproc)"
}
