#!/usr/bin/env bash
# Regenerates tests/fidelity/golden_hashes.h from the MPFR reference (never
# from calc/): needed only when the seeded corpora or their sizes change.
# Both builds' fidelity tests compare against it; the Linux one also checks
# it against the reference on every run. With --check it writes nothing and
# fails when the file is not what the reference gives.
#   tools/fidelity-golden.sh [--check]
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
build_tree "host extra" host fidelity_golden
out=tests/fidelity/golden_hashes.h
scratch
build/host/tests/fidelity/fidelity_golden >"$work/golden.h"
clang-format --assume-filename="$out" <"$work/golden.h" >"$work/formatted.h"
if [ "${1:-}" = --check ]; then
    diff -u "$out" "$work/formatted.h" || fail "$out is not what the reference gives: run tools/fidelity-golden.sh"
    echo "fidelity-golden: $out is what the reference gives"
else
    cp "$work/formatted.h" "$out"
    echo "wrote $out"
fi
