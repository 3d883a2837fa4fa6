#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix
# (WINEPREFIX, which the Windows test presets set for their tree), so that
# nothing prompts and nothing is written into the user's home.
#   tools/wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
source "$(dirname "$0")/lib/winenv.sh"
wine_prefix
exec wine "$@"
