#!/usr/bin/env bash
# Installs what is missing, builds Quobrix.exe and opens its dialog under
# Wine. With no display, it opens the dialog on a private virtual display,
# saves a screenshot into the build tree, prints its path and ends.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
build_tree win32 win32 Quobrix wait_window
source tools/lib/winenv.sh
export WINEPREFIX="$QUOBRIX_BUILD/wineprefix-gui"
exe="$QUOBRIX_BUILD/Quobrix.exe"

if [ -n "${DISPLAY:-}" ]; then
    wine_gui_prefix
    exec wine "$exe"
fi

start_gui
wine_gui_prefix
wine "$exe" &
geometry="$(timeout 60 wine "$QUOBRIX_BUILD/tools/wait_window.exe" 30000 | tr -d '\r')"
png="$QUOBRIX_BUILD/quobrix.png"
screenshot "$png" "$geometry"
echo "No display: Quobrix ran on a private virtual display; screenshot: $png"
