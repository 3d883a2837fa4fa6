#!/usr/bin/env bash
# Benchmarks quobrix-cli's batch path: 10^4, 10^5 and 10^6 seeded random
# matrices (entries of 1 to 16 characters) from a file to a file, in one
# run and alternating, against
#   floor   tools/cli_floor.cpp: reads the input and finds the ends of its
#           fields and lines, nothing else;
#   mawk, gawk, numpy   the same determinants by the peers that are
#           installed (tools/deps.sh extra installs them all).
# Prints, for each program, the time per matrix of the fastest of REPS runs
# (default 7; the fastest, as the machine may be shared), the largest
# resident size, each time as a multiple of quobrix-cli's, and quobrix-cli's
# as a multiple of the floor's. Without --windows the `cli` tree's Linux
# build and floor; with it, the Windows build of the tree named (default
# win32) under Wine, whose start is included; the peers run on Linux in
# both cases.
#   tools/cli-bench.sh [--windows [win32 | win32-clang]] [REPS]
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
windows=""
if [ "${1:-}" = --windows ]; then
    windows=win32
    shift
    case "${1:-}" in win32 | win32-clang)
        windows="$1"
        shift
        ;;
    esac
fi
reps="${1:-7}"
if [ -n "$windows" ]; then
    build_tree "win32 extra" "$windows" quobrix-cli cli_floor
    export QUOBRIX_BUILD="build/$windows"
    # A prefix of its own, whose server stays up between the runs, as it
    # would for a user's console, detached from this script's output, and
    # ends when the script does.
    export WINEPREFIX="$PWD/build/$windows/wineprefix-bench"
    source tools/lib/winenv.sh
    trap stop_wine EXIT
    start_wine_server
    cli=(wine "build/$windows/quobrix-cli.exe")
    floor=(wine "build/$windows/tools/cli_floor.exe")
else
    build_tree "host extra" cli quobrix-cli cli_floor
    cli=(build/cli/quobrix-cli)
    floor=(build/cli/tools/cli_floor)
fi
dir=build/cli/bench
mkdir -p "$dir"

# The peers' determinant, expanded along the first row, one %g line each.
expansion='{ printf "%g\n", $1*($5*$9 - $6*$8) - $2*($4*$9 - $6*$7) + $3*($4*$8 - $5*$7) }'
numpy='import sys, numpy
m = numpy.loadtxt(sys.stdin.buffer, delimiter=",", dtype=numpy.float32, ndmin=2)
numpy.savetxt(sys.stdout.buffer, numpy.linalg.det(m.reshape(-1, 3, 3)), fmt="%g")'
names=(quobrix-cli floor)
for awk in mawk gawk; do
    command -v "$awk" >/dev/null && names+=("$awk")
done
python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import numpy' 2>/dev/null; then
        python="$candidate"
        names+=(numpy)
        break
    fi
done

# The command of a program, in command.
command_of() {
    case "$1" in
    quobrix-cli) command=("${cli[@]}") ;;
    floor) command=("${floor[@]}") ;;
    mawk | gawk) command=("$1" -F, "$expansion") ;;
    numpy) command=("$python" -W ignore -c "$numpy") ;;
    esac
}

# Valid entries: an optional minus sign, digits, at most one point (never
# first); the smaller inputs are the first lines of the largest. mawk
# writes them: Debian always has it, and another awk's rand() gives other
# matrices.
sizes=(10000 100000 1000000)
largest="$dir/matrices-1000000.txt"
if [ ! -f "$largest" ]; then
    mawk -v n=1000000 'BEGIN {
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

# One run: appends the wall time in nanoseconds and the maximum resident
# size in kilobytes to NAME.runs.
measure() {
    local name="$1" input="$2" start end lines command
    command_of "$name"
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$dir/rss" "${command[@]}" <"$input" >"$dir/out.txt"
    end=$(date +%s%N)
    lines=$(wc -l <"$dir/out.txt")
    if [ "$lines" -ne "$(wc -l <"$input")" ]; then
        echo "cli-bench: $name wrote $lines lines for $input" >&2
        exit 1
    fi
    echo "$((end - start)) $(cat "$dir/rss")" >>"$dir/$name.runs"
}

echo "quobrix-cli: ${cli[*]}; peers: ${names[*]:2}"
printf "%-9s %-12s %12s %12s %10s %14s\n" matrices program "ns/matrix" "matrices/s" "max KB" \
    "x quobrix-cli"
for n in "${sizes[@]}"; do
    input="$dir/matrices-$n.txt"
    for name in "${names[@]}"; do
        : >"$dir/$name.runs"
    done
    # Alternated, so that a change in the machine's load falls on all.
    for ((r = 0; r < reps; ++r)); do
        for name in "${names[@]}"; do
            measure "$name" "$input"
        done
    done
    best=$(cut -d' ' -f1 "$dir/quobrix-cli.runs" | sort -n | head -1)
    for name in "${names[@]}"; do
        time=$(cut -d' ' -f1 "$dir/$name.runs" | sort -n | head -1)
        rss=$(cut -d' ' -f2 "$dir/$name.runs" | sort -n | tail -1)
        awk -v n="$n" -v name="$name" -v t="$time" -v c="$best" -v rss="$rss" 'BEGIN {
            printf "%-9d %-12s %12.1f %12.0f %10d %14.2f\n", n, name, t / n, n / t * 1e9, rss,
                t / c
        }'
    done
    floor_time=$(cut -d' ' -f1 "$dir/floor.runs" | sort -n | head -1)
    awk -v n="$n" -v c="$best" -v f="$floor_time" \
        'BEGIN { printf "%-9d quobrix-cli takes %.2f times the floor'"'"'s time\n", n, c / f }'
done
