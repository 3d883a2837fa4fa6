#!/usr/bin/env bash
# The tree prefix's Wine server and the programs of Wine's own that it
# starts (services.exe and the rest) hold no test's output: their standard
# input, output and error are /dev/null, so a test whose program has ended
# never waits for them. Runs a program in the prefix first, so that they
# run.
#   detached_test.sh WINE_RUNNER PROGRAM.exe [ARGS...]
set -euo pipefail
runner="$1"
shift
"$runner" "$@" >/dev/null
prefix="$(realpath -m "$WINEPREFIX")"
checked=0
status=0
for dir in /proc/[0-9]*; do
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    name="$({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null || true)"
    case "$name" in
    *wineserver* | 'C:\windows\'*) ;;
    *) continue ;;
    esac
    for fd in 0 1 2; do
        target="$(readlink "$dir/fd/$fd" 2>/dev/null)" || continue
        if [ "$target" != /dev/null ]; then
            echo "detached_test: ${dir#/proc/} ($name) holds $target as its descriptor $fd" >&2
            status=1
        fi
    done
    checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || {
    echo "detached_test: no Wine server of $prefix runs" >&2
    exit 1
}
[ "$status" -eq 0 ] && echo "detached_test: $checked processes of Wine's own hold none of a test's output"
exit "$status"
