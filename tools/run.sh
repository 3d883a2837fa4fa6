#!/usr/bin/env bash
# Installs what is missing, builds Quobrix.exe and opens its dialog under
# Wine. With no display, it opens the dialog on a private virtual display,
# saves a screenshot into the build tree, prints its path and ends.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh win32
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Quobrix wait_window >/dev/null

source tools/winenv.sh
exe="$QUOBRIX_BUILD/Quobrix.exe"

if [ -n "${DISPLAY:-}" ]; then
    wine_gui_prefix
    exec wine "$exe"
fi

trap stop_gui EXIT
start_xvfb
wine_gui_prefix
wine "$exe" &
geometry="$(timeout 60 wine "$QUOBRIX_BUILD/tests/e2e/wait_window.exe" 30000 | tr -d '\r')"
png="$QUOBRIX_BUILD/quobrix.png"
screenshot "$png" "$geometry"
echo "No display: Quobrix ran on a private virtual display; screenshot: $png"
