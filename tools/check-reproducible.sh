#!/usr/bin/env bash
# Builds Quobrix.exe, quobrix-cli.exe and their icon a second time, from a
# copy of the working tree at another path and into another build directory,
# and checks that the results have the same bytes as those in build/win32 (or
# in another Windows build directory given as argument, such as
# build/win32-clang). The second build uses the preset named like the
# directory.
#   tools/check-reproducible.sh [BUILD_DIR]
# Exits 0 when the two are identical, 1 naming the first differing byte.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
root="$(pwd)"

ref_dir="$(realpath "${1:-build/win32}")"
preset="$(basename "$ref_dir")"
src="$root/build/$preset-repro-src"
bin="$root/build/$preset-repro"

# The reference must match the working tree, or the comparison means
# nothing: it is configured (a tree of this checkout, as its preset makes
# it) and built first.
if [ ! -f "$ref_dir/CMakeCache.txt" ]; then
    [ "$ref_dir" = "$root/build/$preset" ] ||
        fail "$ref_dir is not configured, and it is not a preset's tree of this checkout"
    echo "check-reproducible: configuring $ref_dir (cmake --preset $preset)"
    build_tree win32 "$preset" Quobrix quobrix-cli
fi
cmake --build "$ref_dir" --target Quobrix quobrix-cli --parallel >/dev/null

# The files git knows about, with uncommitted changes, and new files not yet
# added; nothing ignored, so no build output comes along.
rm -rf "$src" "$bin"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    if [ -f "$f" ]; then cp --parents -p -- "$f" "$src/"; fi
done

# Same preset (toolchain, build type, generator), another source and binary path.
(cd "$src" && cmake --preset "$preset" -B "$bin" -DBUILD_TESTING=OFF >/dev/null)
cmake --build "$bin" --target Quobrix quobrix-cli --parallel >/dev/null

status=0
for exe in Quobrix.exe quobrix-cli.exe generated/quobrix.ico; do
    ref="$ref_dir/$exe"
    if cmp -s "$ref" "$bin/$exe"; then
        echo "check-reproducible: a second build from $src is identical to $ref" \
            "($(stat -c %s "$ref") bytes)"
        continue
    fi
    echo "check-reproducible: $bin/$exe differs from $ref:" >&2
    LC_ALL=C cmp "$ref" "$bin/$exe" >&2 || true
    first="$( (LC_ALL=C cmp "$ref" "$bin/$exe" 2>/dev/null || true) | sed -n 's/.* byte \([0-9]*\),.*/\1/p')"
    if [ -n "$first" ]; then
        printf 'first difference at file offset 0x%X\n' "$((first - 1))" >&2
    fi
    status=1
done
if [ "$status" -eq 0 ]; then
    rm -rf "$src" "$bin"
else
    echo "kept $bin and $src for inspection" >&2
fi
exit "$status"
