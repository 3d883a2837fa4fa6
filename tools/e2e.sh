#!/usr/bin/env bash
# End-to-end tests of Quobrix.exe: starts a private X display and the GUI
# prefix's virtual desktop, runs the driver under Wine, and stops both.
#   tools/e2e.sh [DRIVER.exe [GTEST_ARGS...]]
#   tools/e2e.sh --update-docs     afterwards copies the screenshot to docs/
# The driver defaults to build/win32's; the prefix is the GUI prefix of the
# driver's own build tree, so a scratch build tree gets its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/winenv.sh"

update_docs=no
if [ "${1:-}" = --update-docs ]; then
    update_docs=yes
    shift
fi
driver="$(realpath "${1:-$QUOBRIX_BUILD/tests/e2e/e2e_test.exe}")"
[ $# -gt 0 ] && shift
build="$(dirname "$(dirname "$(dirname "$driver")")")"
export WINEPREFIX="$build/wineprefix-gui"

# A server left over in this prefix may be bound to another display; this
# run's programs must meet a server and a desktop on its own display.
[ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; timeout 30 wineserver -w || true; }
trap stop_gui EXIT
start_xvfb
wine_gui_prefix

start=$(date +%s)
status=0
timeout 540 wine "$driver" --gtest_color=no "$@" || status=$?
echo "e2e: driver finished with status $status after $(($(date +%s) - start)) s"
[ "$status" -eq 124 ] && echo "e2e: the driver was stopped after 540 s" >&2

png="$(dirname "$driver")/quobrix-result.png"
if [ "$update_docs" = yes ] && [ "$status" -eq 0 ] && [ -f "$png" ]; then
    mkdir -p "$root/docs"
    cp "$png" "$root/docs/quobrix.png"
    echo "e2e: copied $png to docs/quobrix.png"
fi
exit "$status"
