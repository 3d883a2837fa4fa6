# Sourced by every script that runs Wine: the environment that keeps Wine
# quiet and inside the build tree, the prefix created once, a private X
# display with a virtual desktop, and a screenshot of that display.
#   QUOBRIX_BUILD  the Windows build tree (default: build/win32 of this checkout)
#   WINEPREFIX     the prefix (default: QUOBRIX_BUILD/wineprefix); the
#                  scripts that show a window set one of their own
#
# The virtual desktop (rather than bare X windows) is what makes Wine draw
# captions and behave the same from run to run; its size matches the X
# screen so that desktop and screen coordinates are the same.

QUOBRIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUOBRIX_BUILD="$(realpath -m "${QUOBRIX_BUILD:-$QUOBRIX_ROOT/build/win32}")"
QUOBRIX_SCREEN=1024x768

export WINEPREFIX="${WINEPREFIX:-$QUOBRIX_BUILD/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8

XVFB_PID=""

# Prints the Windows path under which Wine's Z: drive shows a Unix path.
wine_path() {
    local path
    path="$(realpath -m "$1")"
    printf 'Z:%s\n' "${path//\//\\}"
}

# Creates the prefix once. Programs that start together wait for the first
# to create it rather than racing to.
wine_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || timeout 180 wine wineboot -i
    ) 9>"$WINEPREFIX.lock"
}

# Makes the prefix one with the virtual desktop as its default, sets the
# desktop to QUOBRIX_SCREEN and runs any further registry file given, then
# restarts the server: the desktop that wineboot started is not a virtual
# one, and settings are read at start-up.
wine_gui_prefix() {
    wine_prefix
    if [ ! -f "$WINEPREFIX/.quobrix-desktop" ]; then
        timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
        touch "$WINEPREFIX/.quobrix-desktop"
    fi
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
        /d "$QUOBRIX_SCREEN" /f >/dev/null
    [ $# -gt 0 ] && timeout 60 wine regedit /S "$@"
    wineserver -k || true
    timeout 60 wineserver -w || true
}

# Ends a server left over in this prefix: it may be bound to another
# display, and this run's programs must meet a server and a desktop on
# their own.
stop_wine() {
    [ -d "$WINEPREFIX" ] || return 0
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
}

# Starts a private Xvfb on a free display number and exports DISPLAY.
start_xvfb() {
    local fifo display
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${QUOBRIX_SCREEN}x24" -nolisten tcp 3>"$fifo" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 30 display <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$display"
}

# Ends this prefix's Wine processes and the Xvfb started above, if any.
stop_gui() {
    stop_wine
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# Starts a display for a window of this prefix: ends a server left over in
# the prefix, starts Xvfb, and stops both when the script exits.
start_gui() {
    stop_wine
    trap stop_gui EXIT
    start_xvfb
}

# Runs a driver of the end-to-end harness outside the test command: in a
# GUI prefix of its own (QUOBRIX_BUILD/wineprefix-NAME), so that it can run
# beside the end-to-end suite, on a private display, with QUOBRIX_PROGRAM
# naming the tree's Quobrix.exe; stops it after SECONDS.
#   run_gui_driver NAME SECONDS DRIVER.exe [ARGS...]
run_gui_driver() {
    local name="$1" seconds="$2" status=0
    shift 2
    export WINEPREFIX="$QUOBRIX_BUILD/wineprefix-$name"
    QUOBRIX_PROGRAM="$(wine_path "$QUOBRIX_BUILD/Quobrix.exe")"
    export QUOBRIX_PROGRAM
    start_gui
    wine_gui_prefix
    timeout "$seconds" wine "$@" || status=$?
    [ "$status" -eq 124 ] && echo "$name: stopped after $seconds s" >&2
    return "$status"
}

# Writes a PNG of the display, cropped to GEOMETRY (WxH+X+Y) when given.
screenshot() {
    local file="$1" geometry="${2:-}"
    if [ -n "$geometry" ]; then
        xwd -root -silent | convert xwd:- -crop "$geometry" +repage "png:$file"
    else
        xwd -root -silent | convert xwd:- "png:$file"
    fi
}
