#!/usr/bin/env bash
# Regenerates tests/fidelity/golden_hashes.h from the MPFR reference (never
# from calc/): needed only when the seeded corpora or their sizes change.
# Both builds' fidelity tests compare against it; the Linux one also checks
# it against the reference on every run.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
build_tree "host extra" host fidelity_golden
out=tests/fidelity/golden_hashes.h
build/host/tests/fidelity/fidelity_golden >"$out.tmp"
clang-format "$out.tmp" >"$out"
rm -f "$out.tmp"
echo "wrote $out"
