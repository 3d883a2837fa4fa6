#!/usr/bin/env bash
# Runs format_exhaustive --cli under Wine as one process per core, each on
# its slice of the 2^32 patterns, and adds up what they found. With RECORD,
# only when the record does not name the program's toolchain yet; a run
# that passes then prints the line to add to it.
#   exhaustive.sh WINE_RUNNER FORMAT_EXHAUSTIVE.exe [RECORD]
set -uo pipefail
wine_runner="$1" program="$2" record="${3:-}"
# The compiler and runtime as the program names them, and the Debian
# packages that hold them (a new build of a package may change either): the
# owners of both compilers and of the runtime's headers, whatever versions
# their names carry.
owners="$(dpkg-query -S "$(realpath "$(command -v i686-w64-mingw32-g++-posix)")" \
    "$(realpath "$(command -v clang++)")" /usr/i686-w64-mingw32/include/_mingw.h |
    sed 's/: .*//' | LC_ALL=C sort -u)"
packages="$(dpkg-query -W -f '${Package} ${Version}, ' $owners)"
toolchain="$("$wine_runner" "$program" --toolchain | tr -d '\r' | sed 's/ *,/,/g'); ${packages%, }"
if [ -n "$record" ] && grep -qxF -- "$toolchain" "$record"; then
    echo "every pattern was checked with this toolchain ($toolchain): $record"
    exit 0
fi
count="$(nproc)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
start="$(date +%s)"
pids=()
for ((slice = 0; slice < count; ++slice)); do
    "$wine_runner" "$program" --cli "$slice" "$count" >"$dir/$slice.txt" 2>&1 &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
grep -h '^pattern ' "$dir"/*.txt | head -20
read -r patterns mismatches < <(tr -d '\r' <<<"$(cat "$dir"/*.txt)" |
    awk '/ mismatches, / { p += $1; m += $3 } END { print p + 0, m + 0 }')
echo "$patterns patterns, $mismatches mismatches, $count processes," \
    "$(($(date +%s) - start)) s ($toolchain)"
if [ "$failed" -ne 0 ] || [ "$mismatches" -ne 0 ] || [ "$patterns" -ne 4294967296 ]; then
    tail -n 3 "$dir"/*.txt
    exit 1
fi
[ -n "$record" ] && echo "a toolchain not checked before: add this line to $record" \
    "(done every time until then)" && echo "$toolchain"
exit 0
