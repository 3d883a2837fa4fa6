#!/usr/bin/env bash
# quobrix-cli built for every architecture that Debian builds, by Debian's
# cross compilers and plain CMake, and run under qemu-user: each build gives
# amd64's output, standard error and exit status, byte for byte, on the same
# inputs (the line tables, the whole-input cases, the start of the matrix
# corpus, the fuzz target's seeds, and arguments). i386 is built with SSE2,
# as Debian's i386 baseline has none and the build guard refuses the x87
# unit: it proves the code, the package does not build there
# (debian/control). Each tree is built again only where its sources changed.
#   cross_test.sh SOURCE-DIR WORK-DIR AMD64-QUOBRIX-CLI CROSS-INPUTS-PROGRAM
set -euo pipefail
source_dir="$1" work="$2" native="$3" inputs_program="$4"

# Debian architecture, GNU triplet, CMake's processor name, qemu's name,
# and the compiler flags the build needs.
architectures=(
    "arm64 aarch64-linux-gnu aarch64 aarch64"
    "armhf arm-linux-gnueabihf arm arm"
    "ppc64el powerpc64le-linux-gnu ppc64le ppc64le"
    "riscv64 riscv64-linux-gnu riscv64 riscv64"
    "s390x s390x-linux-gnu s390x s390x"
    "i386 i686-linux-gnu i686 i386 -msse2 -mfpmath=sse"
)

missing=()
for entry in "${architectures[@]}"; do
    read -r _ triplet _ qemu _ <<<"$entry"
    command -v "$triplet-g++" >/dev/null || missing+=("$triplet-g++")
    command -v "qemu-$qemu" >/dev/null || missing+=("qemu-$qemu")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "cross_test: missing ${missing[*]}: tools/deps.sh cross installs them" >&2
    exit 1
fi

mkdir -p "$work/inputs" "$work/expected"
"$inputs_program" "$work/inputs"
inputs=("$work"/inputs/* "$source_dir"/tests/fuzz/line-corpus/*)
# Argument lists, one a line, split at spaces (not --version, which names
# the commit that each tree was configured at).
arguments=(
    "1 2 3 4 5 6 7 8 10"
    "0.1 -0.2 3.25 -. - 5. 007 1e5 1"
    "1 2 3 4 5 6 7 8 10000000000000000000000000000000000000000"
    "1 2 3"
    "--help"
)

# Runs a program on every input and argument list; writes what each gave
# into a folder.
run_all() {
    local out="$1" k=0
    shift
    rm -rf "$out"
    mkdir -p "$out"
    for input in "${inputs[@]}"; do
        k=$((k + 1))
        status=0
        "$@" <"$input" >"$out/$k.out" 2>"$out/$k.err" || status=$?
        echo "$status" >"$out/$k.status"
    done
    for list in "${arguments[@]}"; do
        k=$((k + 1))
        status=0
        # shellcheck disable=SC2086
        "$@" $list </dev/null >"$out/$k.out" 2>"$out/$k.err" || status=$?
        echo "$status" >"$out/$k.status"
    done
}

run_all "$work/expected" "$native"
failed=0
for entry in "${architectures[@]}"; do
    read -r debian triplet processor qemu flags <<<"$entry"
    tree="$work/$debian"
    if [ ! -f "$tree/build.ninja" ]; then
        cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_SYSTEM_NAME=Linux \
            -DCMAKE_SYSTEM_PROCESSOR="$processor" -DCMAKE_CXX_COMPILER="$triplet-g++" \
            -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
            >"$tree.configure.log" 2>&1 || {
            cat "$tree.configure.log" >&2
            exit 1
        }
    fi
    cmake --build "$tree" --target quobrix-cli >"$tree.build.log" 2>&1 || {
        cat "$tree.build.log" >&2
        exit 1
    }
    run_all "$work/got-$debian" "qemu-$qemu" -L "/usr/$triplet" "$tree/quobrix-cli"
    if diff -r "$work/expected" "$work/got-$debian" >"$work/diff-$debian" 2>&1; then
        echo "$debian: the same bytes and exit status as amd64 on ${#inputs[@]} inputs and ${#arguments[@]} argument lists"
    else
        echo "$debian: differs from amd64 ($work/diff-$debian):" >&2
        head -20 "$work/diff-$debian" >&2
        failed=1
    fi
done
exit "$failed"
