#!/usr/bin/env bash
# A long run of one Quobrix process under Wine, outside the test command:
# 20,000 calculations and 2,000 warnings through messages, each result
# compared with the calculation code, the resident size sampled every 1,000
# operations; tests/e2e/soak.cpp says what fails it.
#   tools/soak.sh [OPERATIONS [MAX_GROWTH_KB]]
# Its Wine prefix is its own, so it can run beside the end-to-end suite.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
build_tree win32 win32 soak
source tools/lib/winenv.sh
run_gui_driver soak 1800 "$QUOBRIX_BUILD/tests/e2e/soak.exe" "$@"
