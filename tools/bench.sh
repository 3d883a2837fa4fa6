#!/usr/bin/env bash
# Benchmarks the calculation path (nine texts to the label text) in the
# optimised `bench` build and prints, per entry length, our time over the
# floor (nine strtod calls alone) and the straightforward C++ route's time
# over ours. Extra arguments go to the benchmark program.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
build_tree "host extra" bench calc_path_bench
csv="build/bench/calc_path_bench.csv"
build/bench/tests/bench/calc_path_bench --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" >"$csv"
# Median real time of each route and length.
awk -F, '$1 ~ /_median"$/ {
        split($1, part, "[/_\"]+"); route = part[2]; len = part[3]
        t[route, len] = $4; lens[len] = 1
    }
    END {
        printf "%-8s %12s %12s %12s %10s %10s\n", "length", "floor ns", "ours ns", "naive ns",
            "ours/floor", "naive/ours"
        n = split("1 16 64 259", order, " ")
        for (i = 1; i <= n; ++i) {
            l = order[i]
            printf "%-8s %12.1f %12.1f %12.1f %10.2f %10.2f\n", l, t["Floor", l], t["Ours", l],
                t["Naive", l], t["Ours", l] / t["Floor", l], t["Naive", l] / t["Ours", l]
        }
    }' "$csv"
