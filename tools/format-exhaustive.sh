#!/usr/bin/env bash
# Checks the result text of every one of the 2^32 single-precision bit
# patterns against the reference text, on all cores, in the optimised
# `bench` build (build/bench). Prints any mismatch, the count and the time.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/build.sh
build_tree "host extra" bench format_exhaustive
exec build/bench/tests/fidelity/format_exhaustive
