#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix, so that
# nothing prompts and nothing is written into the user's home.
#   tools/wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/win32/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8

# The first program to run creates the prefix; tests that start together
# wait for it rather than racing to create it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || timeout 180 wine wineboot -i
    ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
