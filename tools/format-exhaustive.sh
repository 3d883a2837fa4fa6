#!/usr/bin/env bash
# Checks the result text of every one of the 2^32 single-precision bit
# patterns, on all cores: FormatResult against the reference text, or
# against quobrix-cli's formatter; in the optimised `bench` build
# (build/bench), or with a Windows preset in that tree under Wine. Prints
# any mismatch, the count and the time.
#   tools/format-exhaustive.sh [--all] [--reference | --cli] [win32 | win32-clang]
# On Linux, --cli checks only a program that the record
# tests/fidelity/exhaustive_programs.txt does not name yet, and prints the
# line to add to it once every pattern passed; --all checks every pattern
# whatever the record says.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
all=no
if [ "${1:-}" = --all ]; then
    all=yes
    shift
fi
against="${1:---reference}"
preset="${2:-bench}"
record=tests/fidelity/exhaustive_programs.txt

# What the outcome of the Linux check depends on, in one line: the program
# as linked (the formatter's sources and every header they include, the
# compiler, its flags, the static parts of its runtime) and every shared
# object that the loader maps for it (the C library's snprintf that
# FormatResult calls, libstdc++, the loader itself), each by the SHA-256 of
# its bytes, all of them hashed together; then, for the reader, the
# compiler, the C library and the packages that hold those objects.
program_identity() {
    local program="$1" objects packages
    objects="$(ldd "$program" | sed -n 's/.*=> \(\/[^ ]*\) (.*/\1/p; s/^[[:space:]]*\(\/[^ ]*\) (.*/\1/p' |
        xargs realpath | LC_ALL=C sort -u)"
    # dpkg names a file by the path its package ships, /lib or /usr/lib.
    packages="$(
        for o in $objects; do
            dpkg-query -S "$o" 2>/dev/null || dpkg-query -S "${o#/usr}" 2>/dev/null || true
        done | sed 's/: .*//; s/, /\n/g' | LC_ALL=C sort -u | xargs dpkg-query -W -f '${Package} ${Version}, '
    )"
    printf '%s; %s, glibc %s; %s\n' \
        "$( (sha256sum <"$program" && for o in $objects; do sha256sum <"$o"; done) | sha256sum | cut -c1-64)" \
        "$("$program" --toolchain)" "$(getconf GNU_LIBC_VERSION | cut -d' ' -f2)" "${packages%, }"
}

case "$preset" in
bench)
    build_tree "host extra" bench format_exhaustive
    program=build/bench/tests/fidelity/format_exhaustive
    [ "$against" = --cli ] || exec "$program" "$against"
    identity="$(program_identity "$program")"
    if [ "$all" = no ] && grep -qxF -- "$identity" "$record"; then
        echo "format-exhaustive: every pattern passed with this program and its libraries" \
            "before ($identity, in $record); --all checks them again"
        exit 0
    fi
    echo "format-exhaustive: checking every pattern ($identity)"
    "$program" --cli
    grep -qxF -- "$identity" "$record" ||
        printf 'format-exhaustive: a program not checked before: add this line to %s\n%s\n' \
            "$record" "$identity"
    ;;
win32 | win32-clang)
    [ "$against" = --cli ] || {
        echo "format-exhaustive.sh: the reference is only on Linux" >&2
        exit 2
    }
    build_tree "win32" "$preset" format_exhaustive
    export QUOBRIX_BUILD="build/$preset"
    exec tests/fidelity/exhaustive.sh tools/wine.sh "build/$preset/tests/fidelity/format_exhaustive.exe"
    ;;
*)
    echo "format-exhaustive.sh: unknown tree '$preset'" >&2
    exit 2
    ;;
esac
