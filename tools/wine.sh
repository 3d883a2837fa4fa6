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
exec wine "$@"
