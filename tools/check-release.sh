#!/usr/bin/env bash
# Makes the release of the current commit twice, from two clones at
# different paths, and checks that the zips and sums are identical, that
# the zip holds the programs exactly as built, and that a tree with
# uncommitted changes is refused.
#   tools/check-release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
work="$root/build/release-check"

rm -rf "$work"
mkdir -p "$work"
git clone -q "$root" "$work/a"
git clone -q "$root" "$work/second-folder"
(cd "$work/a" && tools/release.sh) &
first=$!
(cd "$work/second-folder" && tools/release.sh) >/dev/null
wait "$first"

fail() {
    echo "check-release: $*" >&2
    exit 1
}

a="$work/a/dist"
b="$work/second-folder/dist"
zip="$(cd "$a" && ls quobrix-*-win32.zip)"
cmp "$a/$zip" "$b/$zip" || fail "two releases of $(git rev-parse --short HEAD) differ: $a/$zip, $b/$zip"
cmp "$a/SHA256SUMS" "$b/SHA256SUMS" || fail "the two SHA256SUMS differ"
(cd "$a" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the zip"

listing="$(unzip -Z1 "$a/$zip" | tr '\n' ' ')"
want="Quobrix.exe quobrix-cli.exe README.txt LICENSE.txt "
[ "$listing" = "$want" ] || fail "zip holds '$listing', expected '$want'"
for exe in $want; do
    case "$exe" in *.exe)
        unzip -p "$a/$zip" "$exe" | cmp - "$work/a/build/win32/$exe" ||
            fail "$exe in the zip is not the one built"
        ;;
    esac
done
for text in README.txt LICENSE.txt; do
    if unzip -p "$a/$zip" "$text" | grep -qv $'\r$'; then
        fail "$text has a line without CRLF"
    fi
done
if unzip -p "$a/$zip" README.txt | grep -q '@VERSION@'; then
    fail "README.txt has an unfilled version"
fi

touch "$work/a/stray-file"
if (cd "$work/a" && tools/release.sh) >/dev/null 2>&1; then
    fail "release.sh made a release from a tree with an untracked file"
fi

echo "check-release: two releases of $(git rev-parse --short HEAD) are identical" \
    "($zip, $(stat -c %s "$a/$zip") bytes); the programs in it are the ones built"
rm -rf "$work"
