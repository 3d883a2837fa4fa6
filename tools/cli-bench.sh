#!/usr/bin/env bash
# Benchmarks quobrix-cli's batch path in the plain `cli` build: 10^4, 10^5
# and 10^6 seeded random matrices (entries of 1 to 16 characters) from a
# file to a file, against the floor (tools/cli_floor.cpp: the same line
# reading and output, then only nine strtod calls and one snprintf per
# line). Prints the throughput of the fastest of REPS runs (default 7; the
# fastest, as the machine may be shared), the ratio, the time per matrix and
# the largest resident size. With --windows, quobrix-cli.exe and the floor
# built for Windows (tree win32), run under Wine.
#   tools/cli-bench.sh [--windows] [REPS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/build.sh
windows=false
if [ "${1:-}" = --windows ]; then
    windows=true
    shift
fi
reps="${1:-7}"
if $windows; then
    build_tree "win32 extra" win32 quobrix-cli cli_floor
    source tools/lib/winenv.sh
    wine_prefix
    # The prefix's server stays up between the runs, as it would for a
    # user's console (one already running stays as it is).
    wineserver -p 30 2>/dev/null || true
    run=(wine)
    cli_program=build/win32/quobrix-cli.exe
    floor_program=build/win32/tools/cli_floor.exe
else
    build_tree "host extra" cli quobrix-cli cli_floor
    run=()
    cli_program=build/cli/quobrix-cli
    floor_program=build/cli/tools/cli_floor
fi
dir=build/cli/bench
mkdir -p "$dir"

# Valid entries: an optional minus sign, digits, at most one point (never
# first); the smaller inputs are the first lines of the largest.
sizes=(10000 100000 1000000)
largest="$dir/matrices-1000000.txt"
if [ ! -f "$largest" ]; then
    awk -v n=1000000 'BEGIN {
        srand(20261222)
        for (i = 0; i < n; ++i) {
            line = ""
            for (k = 0; k < 9; ++k) {
                len = 1 + int(rand() * 16); text = ""
                if (len > 1 && rand() < 0.3) { text = "-"; --len }
                point = len > 1 && rand() < 0.6 ? 1 + int(rand() * (len - 1)) : -1
                for (j = 0; j < len; ++j)
                    text = text (j == point ? "." : int(rand() * 10))
                line = line (k ? "," : "") text
            }
            print line
        }
    }' >"$largest.tmp"
    mv "$largest.tmp" "$largest"
fi
for n in "${sizes[@]}"; do
    [ -f "$dir/matrices-$n.txt" ] || head -n "$n" "$largest" >"$dir/matrices-$n.txt"
done

# One run: prints the wall time in nanoseconds and the maximum resident
# size in kilobytes.
measure() {
    local program="$1" input="$2" start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$dir/rss" "${run[@]}" "$program" <"$input" >"$dir/out.txt"
    end=$(date +%s%N)
    local lines
    lines=$(wc -l <"$dir/out.txt")
    if [ "$lines" -ne "$(wc -l <"$input")" ]; then
        echo "cli-bench: $program wrote $lines lines for $input" >&2
        exit 1
    fi
    echo "$((end - start)) $(cat "$dir/rss")"
}

fastest() { sort -n | head -1; }

printf "%-9s %14s %14s %7s %11s %11s %9s %9s\n" matrices "cli matrix/s" "floor matrix/s" \
    ratio "cli ns/mat" "floor ns/m" "cli KB" "floor KB"
for n in "${sizes[@]}"; do
    input="$dir/matrices-$n.txt"
    : >"$dir/cli.runs"
    : >"$dir/floor.runs"
    # Alternated, so that a change in the machine's load falls on both.
    for ((r = 0; r < reps; ++r)); do
        measure "$cli_program" "$input" >>"$dir/cli.runs"
        measure "$floor_program" "$input" >>"$dir/floor.runs"
    done
    cli=$(cut -d' ' -f1 "$dir/cli.runs" | fastest)
    floor=$(cut -d' ' -f1 "$dir/floor.runs" | fastest)
    cli_rss=$(cut -d' ' -f2 "$dir/cli.runs" | sort -n | tail -1)
    floor_rss=$(cut -d' ' -f2 "$dir/floor.runs" | sort -n | tail -1)
    awk -v n="$n" -v c="$cli" -v f="$floor" -v cr="$cli_rss" -v fr="$floor_rss" 'BEGIN {
        printf "%-9d %14.0f %14.0f %7.2f %11.1f %11.1f %9d %9d\n", n, n / c * 1e9, n / f * 1e9,
            f / c, c / n, f / n, cr, fr
    }'
done
