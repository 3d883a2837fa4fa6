#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang++ with ASan and UBSan)
# of the calculation path and of quobrix-cli's line path, and runs them
# side by side for SECONDS (default 60), each on half of all but one core.
# New inputs go to build/fuzz/corpus and build/fuzz/line-corpus; the
# committed seeds in tests/fuzz are only read. A crash, a hang (over 10 s
# for one input) or a failed check leaves its input in build/fuzz/artifacts.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
seconds="${1:-60}"
build_tree "host extra" fuzz
mkdir -p build/fuzz/corpus build/fuzz/line-corpus build/fuzz/artifacts
jobs=$((($(nproc) - 1) / 2))
[ "$jobs" -ge 1 ] || jobs=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One fuzzing process per core, each for the whole time; libFuzzer's own
# -fork mode shares each target's corpus between them.
fuzz() {
    local target="$1" corpus="$2" seeds="$3" max_len="$4"
    build/fuzz/tests/fuzz/"$target" -fork="$jobs" -max_total_time="$seconds" \
        -max_len="$max_len" -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$target"- "$corpus" "$seeds" \
        >build/fuzz/"$target".log 2>&1
}
fuzz calc_path_fuzz build/fuzz/corpus tests/fuzz/corpus 2400 &
calc=$!
fuzz line_path_fuzz build/fuzz/line-corpus tests/fuzz/line-corpus 4096 &
line=$!
status=0
for pid in "$calc" "$line"; do
    wait "$pid" || status=1
done
# What each target ran: its last status line (inputs run, coverage), and
# any failure.
for target in calc_path_fuzz line_path_fuzz; do
    echo "== $target: $(grep -E '^#[0-9]+:' build/fuzz/"$target".log | tail -1)"
    grep -E 'line_path_fuzz:|calc_path_fuzz:|ERROR|==[0-9]+==' build/fuzz/"$target".log || true
done
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: a target failed; its log is in build/fuzz/ and its input in build/fuzz/artifacts/" >&2
fi
exit "$status"
