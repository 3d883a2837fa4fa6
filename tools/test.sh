#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# workflow of each tree (configure, build, CTest), then the steps that build
# trees of their own or none (tests/steps), each printing its time. The
# release check runs beside the trees: most of its time it waits on its
# clean roots' package installs and file systems, not on the processor.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test

cmake --preset release >/dev/null
echo "== release check: beside the trees, its output at the end (build/release/release.log)"
setsid ctest --preset release >build/release/release.log 2>&1 &
release=$!
# However this script ends, the release check ends with it.
trap 'kill -- -"$release" 2>/dev/null || true' EXIT

# The same Windows test set for both compilers: the guards, unit tests,
# agreement with the golden hashes, the executable check, the stack
# protector and the end-to-end suite in every setting. One tree after
# the other, each with the test presets' eight tests at once.
for workflow in host win32 win32-clang steps; do
    echo "== $workflow: configure, build, test"
    start=$SECONDS
    cmake --workflow --preset "$workflow"
    echo "== $workflow: $((SECONDS - start)) s"
done

status=0
wait "$release" || status=$?
trap - EXIT
cat build/release/release.log
echo "== release check: done, its time above"
[ "$status" -eq 0 ] || exit "$status"
ctest --preset disk

echo "== The executables' sizes and imports, as the executable check saw them"
for tree in win32 win32-clang; do
    awk '/^\[ figure/ { shown = 1; print; next } shown && /^  [^ ]+\.dll:/ { print; next } { shown = 0 }' \
        "build/$tree/Testing/Temporary/LastTest.log"
done
