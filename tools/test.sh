#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
# the workflow of each tree (configure, build, CTest), then the checks that
# are not CTest tests.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test

echo "== docs"
tools/check-docs.sh

# Debian 12's clang-format and Debian 13's differ on a few layouts: the code
# is written so that both leave it as it is.
formatter="$(clang-format --version)"
echo "== format, with $formatter"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || {
    echo "test: $formatter would format the files above otherwise; write them so that the" \
        "clang-format of every supported Debian release leaves them alone" >&2
    exit 1
}

# The same Windows test set for both compilers: the guards, unit tests,
# agreement with the golden hashes, the executable check, the stack
# protector and the end-to-end suite in every setting. One tree after
# the other, each with the test presets' eight tests at once.
for tree in host win32 win32-clang; do
    echo "== $tree: configure, build, test"
    start=$SECONDS
    cmake --workflow --preset "$tree"
    echo "== $tree: $((SECONDS - start)) s"
done

echo "== Reproducible Windows builds"
# tools/check-release.sh below builds the g++ tree twice, at two paths.
tools/check-reproducible.sh build/win32-clang

echo "== Release, made in three locales, signed, in clean roots, and rebuilt from its source tarball and its buildinfo"
tools/check-release.sh

echo "== quobrix-cli's result text against FormatResult, every bit pattern"
# In the optimised bench tree, on all cores.
tools/format-exhaustive.sh --cli

echo "== Fuzzing the calculation path and quobrix-cli's line path (bounded)"
# The reference and cross-build checks ran above as CTest tests of the host
# and Windows trees; this adds the two libFuzzer targets, side by side, for
# about a minute.
tools/fuzz.sh 60

echo "== The executables' sizes and imports, as the executable check saw them"
for tree in win32 win32-clang; do
    awk '/^\[ figure/ { shown = 1; print; next } shown && /^  [^ ]+\.dll:/ { print; next } { shown = 0 }' \
        "build/$tree/Testing/Temporary/LastTest.log"
done

echo "== Disk use of build/ (the Wine prefixes share one template's files)"
du -sh build
# A run must fit a small disk: at most 1 GiB beside the sources.
used="$(du -s --block-size=1M build | cut -f1)"
if [ "$used" -gt 1024 ]; then
    echo "test: build/ holds $used MiB, more than the 1024 MiB a run may leave" >&2
    exit 1
fi
