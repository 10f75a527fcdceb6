#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test inside the X display that xvfb-run opened, as a desktop user would have it:
#   xsession.sh [--wm openbox|none] [--panel] [--xft-dpi N] -- COMMAND...
# --wm openbox (the default) starts openbox and waits until it manages windows; --panel adds a
# tint2 taskbar; --xft-dpi publishes the desktop's font resolution (Xft.dpi) as desktops do for
# their scale factor. Everything started here is stopped again; the test's exit code is kept.
set -uo pipefail

wm=openbox
panel=0
xft_dpi=
while (($#)); do
    case $1 in
    --wm) wm=$2; shift 2 ;;
    --panel) panel=1; shift ;;
    --xft-dpi) xft_dpi=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "xsession.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ -z "${DISPLAY:-}" ]; then
    echo "xsession.sh: no DISPLAY (run it under xvfb-run)" >&2
    exit 2
fi

started=()
scratch=$(mktemp -d)
stop_all() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap stop_all EXIT

# Waits until file $1 exists.
wait_for_file() {
    local tries
    for ((tries = 0; tries < 400; ++tries)); do
        [ -e "$1" ] && return 0
        sleep 0.025
    done
    echo "xsession.sh: $1 never appeared" >&2
    return 1
}

if [ -n "$xft_dpi" ]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$xft_dpi
" || exit 2
fi

case $wm in
openbox)
    # The stock configuration, as a new user gets it; the session manager is left out. Openbox
    # announces itself on the root window before it takes map requests, so readiness is the
    # command it runs once its start-up is over.
    HOME="$scratch" openbox --sm-disable --startup "touch $scratch/ready" \
        >"$scratch/openbox.log" 2>&1 &
    started+=($!)
    wait_for_file "$scratch/ready" || { cat "$scratch/openbox.log" >&2; exit 2; }
    ;;
none) ;;
*) echo "xsession.sh: unknown window manager $wm" >&2; exit 2 ;;
esac

if ((panel)); then
    HOME="$scratch" tint2 >"$scratch/tint2.log" 2>&1 &
    started+=($!)
    # The panel is up once its window is mapped.
    tries=0
    until xdotool search --onlyvisible --classname tint2 >/dev/null 2>&1; do
        ((++tries > 200)) && { echo "xsession.sh: tint2 did not start" >&2; cat "$scratch/tint2.log" >&2; exit 2; }
        sleep 0.05
    done
fi

"$@"
status=$?
exit "$status"
