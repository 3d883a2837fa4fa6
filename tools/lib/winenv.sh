# Sourced by every script that runs Wine: the environment that keeps Wine
# quiet and inside the build tree, the prefixes (each a cheap copy of one
# made once), a private X display with a virtual desktop, and a screenshot
# of that display.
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

# The prefix that every other one is copied from, made once per checkout by
# wineboot (about 590 MB, nearly all of it the program files that Wine
# installs), with the crash debugger turned off: an empty Debugger value
# makes an unhandled exception end the process with its own status, where
# winedbg could change that status.
QUOBRIX_TEMPLATE_PREFIX="$QUOBRIX_ROOT/build/wineprefix-template"
AEDEBUG_KEY='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'

# Runs COMMAND... under an exclusive lock on PATH.lock, unless PATH already
# holds a finished prefix: programs that start together wait for the first
# to make it rather than racing to. A prefix of an older kind, without the
# mark, is made anew.
once_per_prefix() {
    local path="$1"
    shift
    [ -f "$path/.quobrix-prefix" ] && return 0
    mkdir -p "$(dirname "$path")"
    (
        flock 9
        [ -f "$path/.quobrix-prefix" ] || "$@"
    ) 9>"$path.lock"
}

make_template_prefix() {
    local new="$QUOBRIX_TEMPLATE_PREFIX.new"
    rm -rf "$new"
    WINEPREFIX="$new" timeout 180 wine wineboot -i
    WINEPREFIX="$new" timeout 60 wine reg add "$AEDEBUG_KEY" /v Debugger /d "" /f >/dev/null
    WINEPREFIX="$new" timeout 60 wineserver -w
    touch "$new/.quobrix-prefix"
    rm -rf "$QUOBRIX_TEMPLATE_PREFIX"
    mv "$new" "$QUOBRIX_TEMPLATE_PREFIX"
}

# A copy of the template in WINEPREFIX. The files that Wine only maps or
# reads and only an installer writes, the programs, libraries, code pages
# and fonts, are hard links into the template; the rest (the registry, the
# .ini files), which Wine rewrites in place, are files of its own.
copy_template_prefix() {
    local new="$WINEPREFIX.new"
    rm -rf "$new" "$WINEPREFIX"
    cp -a --link "$QUOBRIX_TEMPLATE_PREFIX" "$new"
    find "$new" -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
        -o -name '*.nls' -o -name '*.ocx' -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' \
        -o -name '*.tlb' -o -name '*.vxd' -o -name '*.ds' -o -name '*.com' -o -name '*.msstyles' \
        -o -name '*.ttf' -o -name '*.fon' \) \
        -exec sh -c 'for file; do cp -p "$file" "$file.own" && mv -f "$file.own" "$file"; done' \
        sh {} +
    # Debian's Wine names its server's directory in the prefix's file
    # wineserver (a new one, in TMPDIR, for a prefix without it): the
    # template's would be every copy's, where only the prefix's inode, which
    # a removed prefix hands on, keeps their servers apart.
    rm -f "$new/wineserver"
    mv "$new" "$WINEPREFIX"
}

# Makes WINEPREFIX once, as a copy of the template: a few megabytes of its
# own.
wine_prefix() {
    once_per_prefix "$QUOBRIX_TEMPLATE_PREFIX" make_template_prefix
    once_per_prefix "$WINEPREFIX" copy_template_prefix
}

# Starts this prefix's server unless one runs, with none of this script's
# output: the server, and the services that the first program of a server
# starts, inherit the standard output and error of whoever starts them and
# hold them open while they run, so that a test whose program ended would
# still wait for another test's. Debian's Wine starts its server to end as
# soon as its last program does, which may be just as the next one
# connects ("Connection reset by peer"); this one stays until stop_wine,
# or LINGER seconds after its last program when given.
#   start_wine_server [LINGER]
start_wine_server() {
    wine_prefix
    (
        flock 9
        # Status 2: a server runs already. Neither it nor what it starts
        # keeps the lock. A first program that asks for the desktop window
        # starts the services and the desktop's process (explorer) too.
        if setsid wineserver "-p${1:-}" </dev/null >/dev/null 2>&1 9>&-; then
            timeout 120 wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 9>&-
        fi
    ) 9>"$WINEPREFIX.lock"
}

# Ends this prefix's server and removes the prefix, with the server's
# directory that Debian's Wine made for it: for a prefix that holds nothing
# of a run's own once the run is over. A prefix whose server did not end
# stays, so that no new prefix takes its inode while the server lives.
remove_prefix() {
    local server_dir=""
    stop_wine
    # With no server left, wineserver -w returns at once.
    timeout 5 wineserver -w 2>/dev/null || {
        echo "winenv: the Wine server of $WINEPREFIX did not end; the prefix stays" >&2
        return 0
    }
    [ -f "$WINEPREFIX/wineserver" ] && server_dir="$(cat "$WINEPREFIX/wineserver")"
    [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ ]] && rm -rf "${TMPDIR:-/tmp}/$server_dir"
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
}

# Makes the prefix one with the virtual desktop as its default, sets the
# desktop to QUOBRIX_SCREEN and runs any further registry file given, then
# restarts the server: the desktop that wineboot started is not a virtual
# one, and settings are read at start-up.
wine_gui_prefix() {
    # Each step meets a server that stays between them, apart from this
    # script's output.
    start_wine_server 60
    if [ ! -f "$WINEPREFIX/.quobrix-desktop" ]; then
        timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
        touch "$WINEPREFIX/.quobrix-desktop"
    fi
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
        /d "$QUOBRIX_SCREEN" /f >/dev/null
    if [ $# -gt 0 ]; then timeout 60 wine regedit /S "$@"; fi
    stop_wine
    start_wine_server 60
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
    # Xvfb takes the first display whose lock file it can make, so two runs
    # never share one; the pipe that names it lies in a folder of its own.
    fifo="$(mktemp -d)/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${QUOBRIX_SCREEN}x24" -nolisten tcp 3>"$fifo" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 30 display <"$fifo"; then
        rm -rf "$(dirname "$fifo")"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -rf "$(dirname "$fifo")"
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
