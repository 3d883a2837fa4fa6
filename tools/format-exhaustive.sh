#!/usr/bin/env bash
# Checks the result text of every one of the 2^32 single-precision bit
# patterns, on all cores: FormatResult against the reference text, or
# against quobrix-cli's formatter; in the optimised `bench` build
# (build/bench), or with a Windows preset in that tree under Wine. Prints
# any mismatch, the count and the time.
#   tools/format-exhaustive.sh [--reference | --cli] [win32 | win32-clang]
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
against="${1:---reference}"
preset="${2:-bench}"
case "$preset" in
bench)
    build_tree "host extra" bench format_exhaustive
    exec build/bench/tests/fidelity/format_exhaustive "$against"
    ;;
win32 | win32-clang)
    [ "$against" = --cli ] || {
        echo "format-exhaustive.sh: the reference is only on Linux" >&2
        exit 2
    }
    build_tree "win32" "$preset" format_exhaustive
    export QUOBRIX_BUILD="build/$preset"
    exec tests/fidelity/exhaustive.sh tools/wine.sh "build/$preset/tests/fidelity/format_exhaustive.exe"
    ;;
*)
    echo "format-exhaustive.sh: unknown tree '$preset'" >&2
    exit 2
    ;;
esac
