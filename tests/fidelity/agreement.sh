#!/usr/bin/env bash
# Runs the Windows agreement test under Wine. When a corpus disagrees with
# the golden hashes, compares this build's listing of the differing chunk
# with the reference's (the host tree's fidelity_golden) and names the first
# input that differs.
#   agreement.sh WINE_RUNNER AGREEMENT_TEST.exe HOST_FIDELITY_GOLDEN GTEST_FILTER
set -uo pipefail
wine_runner="$1" test_exe="$2" golden="$3" filter="$4"

"$wine_runner" "$test_exe" --gtest_filter="$filter"
status=$?
[ "$status" -eq 0 ] && exit 0

for listing in agreement-*.txt; do
    [ -f "$listing" ] || continue
    read -r corpus chunk <"$listing"
    if [ ! -x "$golden" ]; then
        echo "$corpus: to name the first differing input, build the host preset's fidelity_golden" \
            "(QUOBRIX_HOST_GOLDEN names it: '$golden')"
        continue
    fi
    first="$(diff <(tail -n +2 "$listing" | tr -d '\r') <("$golden" --list "$corpus" "$chunk") |
        grep -m2 '^[<>]')"
    echo "$corpus: first differing input, this build (<) and the reference (>):"
    echo "$first"
done
exit "$status"
