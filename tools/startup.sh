#!/usr/bin/env bash
# Start-up time and memory of Quobrix.exe against the floor, outside the
# test command: the program built from REVISION (default main) by the same
# preset. tests/e2e/startup.cpp says what is measured; the figures are
# medians of RUNS starts of each (default 15).
#   tools/startup.sh [REVISION [RUNS]]
#   QUOBRIX_PRESET  win32 (default) or win32-clang
# Its Wine prefix is its own, so it can run beside the end-to-end suite.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
preset="${QUOBRIX_PRESET:-win32}"
build_tree win32 "$preset" Quobrix startup

# The floor's source and build go into this tree, for the length of the
# run. Both programs are called Quobrix.exe: that is how the host finds the
# process whose resident size it reads.
floor="build/$preset/startup-floor"
rm -rf "$floor"
mkdir -p "$floor"
git archive "${1:-main}" | tar -x -C "$floor"
(
    cd "$floor"
    quietly cmake --preset "$preset" -DBUILD_TESTING=OFF
    quietly cmake --build --preset "$preset" --target Quobrix
)

export QUOBRIX_BUILD="build/$preset"
source tools/lib/winenv.sh
status=0
run_gui_driver startup 600 "$QUOBRIX_BUILD/tests/e2e/startup.exe" \
    "$(wine_path "$floor/build/$preset/Quobrix.exe")" "${2:-15}" || status=$?
rm -rf "$floor"
exit "$status"
