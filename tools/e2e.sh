#!/usr/bin/env bash
# End-to-end tests of Quobrix.exe: starts a private X display and the GUI
# prefix's virtual desktop, runs the driver under Wine, and stops both.
#   tools/e2e.sh [--setting NAME] [--update-docs] [DRIVER.exe [GTEST_ARGS...]]
#   --setting NAME   the Windows setting to run in (default: default):
#                    default  Wine's own Windows version, code page 1252, 96 DPI, 1024x768
#                    winxp    Windows XP           win10   Windows 10
#                    cp932    Japanese locale      cp1251  Russian locale
#                    dpi144   144 DPI              640x480 a 640x480 screen
#   --update-docs    afterwards copies the screenshot to docs/
# The driver defaults to build/win32's. Each setting has a GUI prefix of
# its own in the driver's build tree (wineprefix-gui, wineprefix-gui-NAME)
# and a display of its own, so settings can run side by side; the driver's
# files go to its directory (another setting's to a subdirectory NAME).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/winenv.sh"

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

# Fields: Wine's name of the Windows version (empty: Wine's default) and
# its major.minor; the Unix locale, which gives the ANSI code page, and that
# code page; the DPI; the screen size.
case "$setting" in
default) values=(- - C.UTF-8 1252 96 1024x768) ;;
winxp) values=(winxp 5.1 C.UTF-8 1252 96 1024x768) ;;
win10) values=(win10 10.0 C.UTF-8 1252 96 1024x768) ;;
cp932) values=(- - ja_JP.UTF-8 932 96 1024x768) ;;
cp1251) values=(- - ru_RU.UTF-8 1251 96 1024x768) ;;
dpi144) values=(- - C.UTF-8 1252 144 1024x768) ;;
640x480) values=(- - C.UTF-8 1252 96 640x480) ;;
*)
    echo "e2e: unknown setting '$setting'" >&2
    exit 2
    ;;
esac
version="${values[0]#-}"
locale="${values[2]}"
QUOBRIX_SCREEN="${values[5]}"
# What the driver checks the platform against.
export QUOBRIX_SETTING="$setting" QUOBRIX_SETTING_VERSION="${values[1]#-}" \
    QUOBRIX_SETTING_CODEPAGE="${values[3]}" QUOBRIX_SETTING_DPI="${values[4]}" \
    QUOBRIX_SETTING_SCREEN="$QUOBRIX_SCREEN"

driver="$(realpath "${1:-$QUOBRIX_BUILD/tests/e2e/e2e_test.exe}")"
[ $# -gt 0 ] && shift
build="$(dirname "$(dirname "$(dirname "$driver")")")"
out="$(dirname "$driver")"
export WINEPREFIX="$build/wineprefix-gui"
if [ "$setting" != default ]; then
    WINEPREFIX="$build/wineprefix-gui-$setting"
    out="$out/$setting"
fi
mkdir -p "$out"
export QUOBRIX_E2E_OUTPUT="$out"

# Wine takes the system locale from the Unix one. Other locales than
# C.UTF-8 are compiled into the build tree once (and moved into place
# whole), so nothing outside it changes and no root is needed.
if [ "$locale" != C.UTF-8 ]; then
    export LOCPATH="$build/locale"
    (
        flock 9
        if [ ! -d "$LOCPATH/$locale" ]; then
            rm -rf "$LOCPATH/$locale.new"
            mkdir -p "$LOCPATH"
            localedef -i "${locale%%.*}" -f "${locale#*.}" "$LOCPATH/$locale.new"
            mv "$LOCPATH/$locale.new" "$LOCPATH/$locale"
        fi
    ) 9>"$build/locale.lock"
fi
export LANG="$locale" LC_ALL="$locale"

# A server left over in this prefix may be bound to another display; this
# run's programs must meet a server and a desktop on its own display.
[ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; timeout 30 wineserver -w || true; }
trap stop_gui EXIT
start_xvfb

# The Windows version and the DPI that this run's programs start with.
reg="$out/setting.reg"
{
    echo REGEDIT4
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine]'
    if [ -n "$version" ]; then echo "\"Version\"=\"$version\""; else echo '"Version"=-'; fi
    echo
    echo '[HKEY_CURRENT_USER\Control Panel\Desktop]'
    printf '"LogPixels"=dword:%08x\n' "${values[4]}"
} >"$reg"
wine_gui_prefix "Z:${reg//\//\\}"

start=$(date +%s)
status=0
timeout 540 wine "$driver" --gtest_color=no "$@" || status=$?
echo "e2e: setting $setting: driver finished with status $status after $(($(date +%s) - start)) s"
[ "$status" -eq 124 ] && echo "e2e: the driver was stopped after 540 s" >&2

png="$out/quobrix-result.png"
if [ "$update_docs" = yes ] && [ "$status" -eq 0 ] && [ -f "$png" ]; then
    mkdir -p "$root/docs"
    cp "$png" "$root/docs/quobrix.png"
    echo "e2e: copied $png to docs/quobrix.png"
fi
exit "$status"
