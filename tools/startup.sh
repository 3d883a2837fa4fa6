#!/usr/bin/env bash
# Start-up time and memory of Quobrix.exe against the floor, outside the
# test command: the program built from REVISION by the same preset, by
# default the revision before the last commit that changed the program's
# sources (app/, res/, calc/). The floor must be another program than this
# tree's. tests/e2e/startup.cpp says what is measured; the figures are
# medians of RUNS starts of each (default 15), beside the floor against
# itself, which shows the noise.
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
revision="${1:-$(git log -1 --format=%H -- app res calc)^}"
echo "startup: the floor is $(git log -1 --format='%h %s' "$revision")"
git archive "$revision" | tar -x -C "$floor"
(
    cd "$floor"
    quietly cmake --preset "$preset" -DBUILD_TESTING=OFF
    quietly cmake --build --preset "$preset" --target Quobrix
)
if cmp -s "$floor/build/$preset/Quobrix.exe" "build/$preset/Quobrix.exe"; then
    rm -rf "$floor"
    fail "the floor $revision builds this tree's Quobrix.exe byte for byte: name a revision before a change of the program"
fi

export QUOBRIX_BUILD="build/$preset"
source tools/lib/winenv.sh
status=0
run_gui_driver startup 600 "$QUOBRIX_BUILD/tests/e2e/startup.exe" \
    "$(wine_path "$floor/build/$preset/Quobrix.exe")" "${2:-15}" || status=$?
rm -rf "$floor"
exit "$status"
