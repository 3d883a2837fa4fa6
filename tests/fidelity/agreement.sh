#!/usr/bin/env bash
# Runs the Windows agreement test under Wine. When a corpus disagrees with
# the golden hashes, compares this build's listing of the differing chunk
# with the reference's and names the first input that differs.
#   agreement.sh WINE_RUNNER AGREEMENT_TEST.exe GTEST_FILTER
#   QUOBRIX_HOST_GOLDEN  the host tree's fidelity_golden, which lists the
#                        reference's inputs and results
set -uo pipefail
wine_runner="$1" test_exe="$2" filter="$3"
golden="${QUOBRIX_HOST_GOLDEN:-}"

"$wine_runner" "$test_exe" --gtest_filter="$filter"
status=$?
[ "$status" -eq 0 ] && exit 0

for listing in agreement-*.txt; do
    [ -f "$listing" ] || continue
    read -r corpus chunk <"$listing"
    if [ ! -x "$golden" ]; then
        echo "$corpus: to name the first differing input, build the host preset's fidelity_golden" \
            "and name it in QUOBRIX_HOST_GOLDEN (now '$golden')"
        continue
    fi
    first="$(diff <(tail -n +2 "$listing" | tr -d '\r') <("$golden" --list "$corpus" "$chunk") |
        grep -m2 '^[<>]')"
    echo "$corpus: first differing input, this build (<) and the reference (>):"
    echo "$first"
done
exit "$status"
