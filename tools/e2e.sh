#!/usr/bin/env bash
# End-to-end tests of Quobrix.exe: starts a private X display and the GUI
# prefix's virtual desktop (or a window manager, as the setting says), runs
# the driver under Wine, and stops them.
#   tools/e2e.sh [--setting NAME] [--update-docs] [DRIVER.exe [GTEST_ARGS...]]
#   --setting NAME   the Windows setting to run in, a row of
#                    tests/e2e/settings.txt (default: default)
#   --update-docs    afterwards copies the screenshot to docs/
#   QUOBRIX_BUILD    the Windows build tree (default: build/win32)
#   QUOBRIX_EXE      the Quobrix.exe to test (default: the build tree's)
# CTest names both and the driver; the driver defaults to the build tree's.
# Each setting has a GUI prefix of its own in the build tree
# (wineprefix-gui, wineprefix-gui-NAME), removed when the run ends, and a
# display of its own, so settings can run side by side; the driver's files go to its directory
# (another setting's to a subdirectory NAME).
set -euo pipefail
source "$(dirname "$0")/lib/winenv.sh"

setting=default
update_docs=no
while [ $# -gt 0 ]; do
    case "$1" in
    --setting)
        setting="$2"
        shift 2
        ;;
    --update-docs)
        update_docs=yes
        shift
        ;;
    *) break ;;
    esac
done

row="$(awk -v name="$setting" '!/^#/ && $1 == name' "$QUOBRIX_ROOT/tests/e2e/settings.txt")"
if [ -z "$row" ]; then
    echo "e2e: unknown setting '$setting'" >&2
    exit 2
fi
read -r _ winver version locale codepage dpi QUOBRIX_SCREEN desktop _ <<<"$row"
winver="${winver#-}"
# What the driver checks the platform against, and the program it starts.
export QUOBRIX_SETTING="$setting" QUOBRIX_SETTING_VERSION="${version#-}" \
    QUOBRIX_SETTING_CODEPAGE="$codepage" QUOBRIX_SETTING_DPI="$dpi" \
    QUOBRIX_SETTING_SCREEN="$QUOBRIX_SCREEN" QUOBRIX_SETTING_DESKTOP="$desktop"
QUOBRIX_PROGRAM="$(wine_path "${QUOBRIX_EXE:-$QUOBRIX_BUILD/Quobrix.exe}")"
export QUOBRIX_PROGRAM

driver="$(realpath "${1:-$QUOBRIX_BUILD/tests/e2e/e2e_test.exe}")"
[ $# -gt 0 ] && shift
out="$(dirname "$driver")"
export WINEPREFIX="$QUOBRIX_BUILD/wineprefix-gui"
if [ "$setting" != default ]; then
    WINEPREFIX="$QUOBRIX_BUILD/wineprefix-gui-$setting"
    out="$out/$setting"
fi
mkdir -p "$out"
export QUOBRIX_E2E_OUTPUT="$out"

# Wine takes the system locale from the Unix one. Other locales than
# C.UTF-8 are compiled into the build tree once (and moved into place
# whole), so nothing outside it changes and no root is needed.
if [ "$locale" != C.UTF-8 ]; then
    export LOCPATH="$QUOBRIX_BUILD/locale"
    (
        flock 9
        if [ ! -d "$LOCPATH/$locale" ]; then
            rm -rf "$LOCPATH/$locale.new"
            mkdir -p "$LOCPATH"
            localedef -i "${locale%%.*}" -f "${locale#*.}" "$LOCPATH/$locale.new"
            mv "$LOCPATH/$locale.new" "$LOCPATH/$locale"
        fi
    ) 9>"$QUOBRIX_BUILD/locale.lock"
fi
export LANG="$locale" LC_ALL="$locale"

start_gui
# The setting's prefix holds nothing of the run's own, so it goes with the
# run: sixteen of them would otherwise stay behind.
trap 'stop_window_manager; stop_gui; remove_prefix' EXIT

# Debian's openbox with Debian's own configuration, as a user who runs
# Wine without a virtual desktop meets it; ready once it has claimed the
# display (its check window on the root).
WM_PID=""
stop_window_manager() {
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
        WM_PID=""
    fi
}
# Its status: whether it claimed the display within 30 s.
start_window_manager() {
    mkdir -p "$out/openbox"
    XDG_CONFIG_HOME="$out/openbox" XDG_CACHE_HOME="$out/openbox" \
        openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$out/openbox/log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 300); do
        window_manager_ready && return 0
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    window_manager_ready
}
window_manager_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# Under load, openbox has been seen to fail to open a display that had just
# opened ("Failed to open the display"): the display and the window
# manager are then started again, at most three times, before any program
# of the test runs.
if [ "$desktop" = wm ]; then
    tries=1
    until start_window_manager; do
        echo "e2e: openbox did not start (try $tries of 3):" \
            "$(head -c 300 "$out/openbox/log" | tr '\n' ' ')" >&2
        [ "$tries" -lt 3 ] || exit 1
        tries=$((tries + 1))
        stop_window_manager
        stop_gui
        start_xvfb
    done
fi

# The Windows version and the DPI that this run's programs start with.
reg="$out/setting.reg"
{
    echo REGEDIT4
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine]'
    if [ -n "$winver" ]; then echo "\"Version\"=\"$winver\""; else echo '"Version"=-'; fi
    echo
    echo '[HKEY_CURRENT_USER\Control Panel\Desktop]'
    printf '"LogPixels"=dword:%08x\n' "$dpi"
    if [ "$desktop" = wm ]; then
        # No default desktop: each window is an X window that the window
        # manager frames.
        echo
        echo '[HKEY_CURRENT_USER\Software\Wine\Explorer]'
        echo '"Desktop"=-'
    fi
} >"$reg"
wine_gui_prefix "$(wine_path "$reg")"

start=$(date +%s)
status=0
timeout 540 wine "$driver" --gtest_color=no "$@" || status=$?
echo "e2e: setting $setting: driver finished with status $status after $(($(date +%s) - start)) s"
[ "$status" -eq 124 ] && echo "e2e: the driver was stopped after 540 s" >&2

png="$out/quobrix-result.png"
doc="$QUOBRIX_ROOT/docs/quobrix.png"
if [ "$update_docs" = yes ] && [ "$status" -eq 0 ] && [ -f "$png" ]; then
    # ImageMagick writes the time into every PNG it makes: a picture with
    # the same pixels as the one in docs/ leaves that file as it is.
    if [ -f "$doc" ] && [ "$(LC_ALL=C compare -metric AE "$doc" "$png" null: 2>&1)" = 0 ]; then
        echo "e2e: docs/quobrix.png has the same pixels as $png already"
    else
        mkdir -p "$QUOBRIX_ROOT/docs"
        cp "$png" "$doc"
        echo "e2e: copied $png to docs/quobrix.png"
    fi
fi
exit "$status"
