#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix
# (WINEPREFIX, which the Windows test presets set for their tree), so that
# nothing prompts and nothing is written into the user's home.
#   tools/wine.sh PROGRAM.exe [ARGS...]
#   tools/wine.sh --start   starts the prefix's server to stay for a run of
#                           tests; CTest does so before the tree's tests
#   tools/wine.sh --stop    ends it and every program of the prefix; CTest
#                           does so after them
# A program run with no server there starts one that stays a minute after
# its last program.
set -euo pipefail
source "$(dirname "$0")/lib/winenv.sh"
# The tree's programs need no display, nor does the desktop process that
# the prefix's server starts for them.
unset DISPLAY
case "${1:-}" in
--start) start_wine_server ;;
--stop) stop_wine ;;
*)
    start_wine_server 60
    exec wine "$@"
    ;;
esac
