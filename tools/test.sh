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

echo "== Windows build and its unit tests under Wine"
cmake --preset win32
cmake --build --preset win32
ctest --preset win32

echo "== Reproducible Windows build"
tools/check-reproducible.sh

echo "== Release zip, made twice from two clones of the commit"
tools/check-release.sh

echo "== Fuzzing the calculation path (bounded)"
# The reference and cross-build checks ran above as CTest tests of the host
# and Windows trees; this adds the libFuzzer target for about a minute.
tools/fuzz.sh 60
