#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
# the workflow of each tree (configure, build, CTest), then the checks that
# are not CTest tests.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh host win32

echo "== format"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The same Windows test set for both compilers: the guards, unit tests,
# agreement with the golden hashes, the executable check, the stack
# protector and the end-to-end suite in its seven settings. One tree after
# the other, and at most as many tests at once as there are cores (and
# eight): each end-to-end setting is an X server, a Wine server and two
# programs.
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
export CTEST_PARALLEL_LEVEL="$jobs"
for tree in host win32 win32-clang; do
    echo "== $tree: configure, build, test"
    cmake --workflow --preset "$tree"
done

echo "== Reproducible Windows builds"
# tools/check-release.sh below builds the g++ tree twice, at two paths.
tools/check-reproducible.sh build/win32-clang

echo "== Release zip, made twice from two clones of the commit"
tools/check-release.sh

echo "== quobrix-cli's result text against FormatResult, every bit pattern"
# In the optimised bench tree, on all cores.
tools/format-exhaustive.sh --cli

echo "== Fuzzing the calculation path (bounded)"
# The reference and cross-build checks ran above as CTest tests of the host
# and Windows trees; this adds the libFuzzer target for about a minute.
tools/fuzz.sh 60
