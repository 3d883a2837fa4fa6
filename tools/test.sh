#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# workflow of each tree (configure, build, CTest), then that of the steps
# that build trees of their own or none (tests/steps: the docs, the
# formatting, the fuzzing, the every-pattern check, reproducibility and the
# release), each printing its time.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test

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

echo "== The executables' sizes and imports, as the executable check saw them"
for tree in win32 win32-clang; do
    awk '/^\[ figure/ { shown = 1; print; next } shown && /^  [^ ]+\.dll:/ { print; next } { shown = 0 }' \
        "build/$tree/Testing/Temporary/LastTest.log"
done
