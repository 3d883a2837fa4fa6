#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh host win32

echo "== format"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== host build and unit tests"
cmake --preset host
cmake --build --preset host
ctest --preset host

# The same Windows test set for both compilers: the guards, unit tests,
# agreement with the golden hashes, the executable check, the stack
# protector and the end-to-end suite in its seven settings. One tree after
# the other, and at most as many tests at once as there are cores (and
# eight): each end-to-end setting is an X server, a Wine server and two
# programs.
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
for tree in win32 win32-clang; do
    echo "== Windows build ($tree) and its tests under Wine"
    cmake --preset "$tree"
    cmake --build --preset "$tree"
    ctest --preset "$tree" -j "$jobs"
done

echo "== Reproducible Windows builds"
tools/check-reproducible.sh build/win32
tools/check-reproducible.sh build/win32-clang

echo "== Release zip, made twice from two clones of the commit"
tools/check-release.sh

echo "== Fuzzing the calculation path (bounded)"
# The reference and cross-build checks ran above as CTest tests of the host
# and Windows trees; this adds the libFuzzer target for about a minute.
tools/fuzz.sh 60
