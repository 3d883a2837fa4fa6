#!/usr/bin/env bash
# Rebuilds a release from its source tarball alone and compares: DIR holds
# the released files and SHA256SUMS, and the buildinfo when there is one,
# whose SOURCE_DATE_EPOCH the rebuild takes. The tarball is unpacked into a
# fresh folder without git, where its own tools/release.sh makes the
# release again; every file that SHA256SUMS lists is then either identical
# or named with where it differs: the first differing byte, and for an
# archive the members that differ.
#   tools/verify-release.sh DIR
# Exits 0 when every file is identical, 1 otherwise. Needs what tools/deps.sh
# release installs, and no network.
set -euo pipefail
dir="$(realpath "${1:?usage: tools/verify-release.sh DIR}")"
source "$(dirname "$0")/lib/build.sh"
scratch

[ -f "$dir/SHA256SUMS" ] || fail "no SHA256SUMS in $dir"
(cd "$dir" && sha256sum --quiet -c SHA256SUMS) ||
    fail "the files of $dir do not match its SHA256SUMS: a damaged or other download"
tarball="$(cut -d' ' -f3 "$dir/SHA256SUMS" | grep '^quobrix-[0-9.]*\.tar\.gz$')" ||
    fail "SHA256SUMS names no source tarball"
buildinfo="$dir/${tarball%.tar.gz}.buildinfo"
if [ -f "$buildinfo" ]; then
    SOURCE_DATE_EPOCH="$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$buildinfo")"
    [ -n "$SOURCE_DATE_EPOCH" ] || fail "$buildinfo has no SOURCE_DATE_EPOCH"
    export SOURCE_DATE_EPOCH
fi

tar -xzf "$dir/$tarball" -C "$work"
tree="$work/${tarball%.tar.gz}"
echo "verify-release: rebuilding from $tarball in $tree"
"$tree/tools/release.sh" >"$work/release.log" 2>&1 || {
    cat "$work/release.log" >&2
    fail "the release of the unpacked tarball failed"
}
sed -n '1p' "$work/release.log"

# Unpacks an archive into a folder, so that its members can be compared.
unpack() {
    mkdir -p "$2"
    case "$1" in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.deb) dpkg-deb -R "$1" "$2" ;;
    esac
}

status=0
for f in $(cut -d' ' -f3 "$dir/SHA256SUMS"); do
    rebuilt="$tree/dist/$f"
    if [ ! -f "$rebuilt" ]; then
        echo "  $f: not made by the rebuild"
        status=1
    elif cmp -s "$dir/$f" "$rebuilt"; then
        echo "  $f: identical ($(stat -c %s "$rebuilt") bytes)"
    else
        first="$( (cmp "$dir/$f" "$rebuilt" 2>&1 || true) | sed -n 's/.* byte \([0-9]*\).*/\1/p')"
        echo "  $f: differs from byte $first on (released $(stat -c %s "$dir/$f")," \
            "rebuilt $(stat -c %s "$rebuilt") bytes)"
        unpack "$dir/$f" "$work/released/$f" >/dev/null 2>&1 || echo "    the released $f does not unpack"
        unpack "$rebuilt" "$work/rebuilt/$f"
        diff -rq "$work/released/$f" "$work/rebuilt/$f" | sed "s#$work/##g; s/^/    /" || true
        status=1
    fi
done
exit "$status"
