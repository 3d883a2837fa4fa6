#!/usr/bin/env bash
# Builds the release of the checked-out commit with the win32 preset and
# writes dist/quobrix-VERSION-win32.zip and dist/SHA256SUMS.
#   tools/release.sh
# The zip depends only on the commit: files in a fixed order, time stamps
# from the commit (SOURCE_DATE_EPOCH), no extra attributes, so a release of
# one commit from any folder has the same bytes.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"

if [ -n "$(git status --porcelain)" ]; then
    echo "release: the tree has uncommitted changes; a release is made from a commit" >&2
    git status --short >&2
    exit 1
fi

build_tree win32 win32 Quobrix quobrix-cli
version="$(sed -n 's/^#define QUOBRIX_VERSION "\(.*\)"$/\1/p' build/win32/generated/version.h)"
[ -n "$version" ] || { echo "release: no version in build/win32/generated/version.h" >&2; exit 1; }
programs=(Quobrix.exe quobrix-cli.exe)

export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
for exe in "${programs[@]}"; do
    cp "build/win32/$exe" "$stage/"
done
# Text files as Windows users' editors expect them.
sed "s/@VERSION@/$version/g; s/\$/\r/" docs/README-windows.txt.in >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
files=("${programs[@]}" README.txt LICENSE.txt)
chmod 644 "${files[@]/#/$stage/}"
touch -d "@$SOURCE_DATE_EPOCH" "${files[@]/#/$stage/}"

mkdir -p dist
zip="quobrix-$version-win32.zip"
rm -f "dist/$zip" dist/SHA256SUMS
# -X: no extra fields (owner, Unix times); TZ: the DOS time in the zip is
# local time, so fix the zone.
(cd "$stage" && TZ=UTC zip -q -X -D -9 "$OLDPWD/dist/$zip" "${files[@]}")
(cd dist && sha256sum "$zip" >SHA256SUMS)
echo "release: dist/$zip ($(stat -c %s "dist/$zip") bytes), dist/SHA256SUMS"
