#!/usr/bin/env bash
# Builds the libFuzzer target of the calculation path (preset fuzz, clang++
# with ASan and UBSan) and runs it for SECONDS (default 60) on all but one
# core. New inputs go to build/fuzz/corpus; the committed seeds in
# tests/fuzz/corpus are only read. A crash leaves its input in build/fuzz/.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/build.sh
seconds="${1:-60}"
build_tree "host extra" fuzz
mkdir -p build/fuzz/corpus build/fuzz/artifacts
jobs=$(($(nproc) > 1 ? $(nproc) - 1 : 1))
# One fuzzing process per core, each for the whole time; libFuzzer's own
# -fork mode shares the corpus between them.
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/tests/fuzz/calc_path_fuzz -fork="$jobs" -max_total_time="$seconds" \
    -max_len=2400 -timeout=10 -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
    build/fuzz/corpus tests/fuzz/corpus
