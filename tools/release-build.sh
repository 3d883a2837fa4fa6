#!/usr/bin/env bash
# Makes the products of a release from its source tree SRC, a fresh folder
# named quobrix-VERSION, into DIST: the source tarball, the zip and the
# Debian package. tools/release.sh runs it under a trace, with the umask
# and SOURCE_DATE_EPOCH set; it checks nothing that release.sh checks.
#   tools/release-build.sh SRC DIST VERSION COMMIT
set -euo pipefail
src="$1"
dist="$2"
version="$3"
commit="$4"
name="quobrix-$version"
cd "$src"
source tools/lib/build.sh
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"

# The source tarball: names in byte order, owned by root, modes as a umask
# of 022 gives them and every time SOURCE_DATE_EPOCH, so that it depends
# only on the files.
(cd .. && LC_ALL=C tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner \
    --mode=u+rw,go=rX --mtime="@$SOURCE_DATE_EPOCH" "$name") | gzip -9n >"$dist/$name.tar.gz"

# Only the two programs: without the tests, whose packages the release
# does not need.
quietly cmake --preset win32 -DBUILD_TESTING=OFF
quietly cmake --build --preset win32 --target Quobrix quobrix-cli
grep -q "^#define QUOBRIX_COMMIT \"$commit\"$" build/win32/generated/version.h ||
    fail "the build of the source tree does not name commit $commit"

# The zip: one folder named for the release, text files with CRLF as
# Windows editors expect, every file with the same time stamp and mode.
folder="../zip/$name-win32"
mkdir -p "$folder"
cp build/win32/Quobrix.exe build/win32/quobrix-cli.exe "$folder/"
sed "s/@VERSION@/$version/g; s/@COMMIT@/$commit/g; s/\$/\r/" docs/README-windows.txt.in \
    >"$folder/README.txt"
awk -f tools/changelog-txt.awk CHANGELOG.md | sed 's/$/\r/' >"$folder/CHANGELOG.txt"
sed 's/$/\r/' LICENSE >"$folder/LICENSE.txt"
files=(Quobrix.exe quobrix-cli.exe README.txt CHANGELOG.txt LICENSE.txt)
chmod 644 "${files[@]/#/$folder/}"
touch -d "@$SOURCE_DATE_EPOCH" "${files[@]/#/$folder/}"
# -X: no extra fields (owner, Unix times); -D: no folder entries, which
# would carry the unpacking time; TZ: the zip stores local time.
(cd ../zip && TZ=UTC zip -q -X -D -9 "$dist/$name-win32.zip" "${files[@]/#/$name-win32/}")

# The Debian package of quobrix-cli, as Debian builds packages; it lands
# beside the source tree.
packaged="$(dpkg-parsechangelog -S Version)"
[ "$packaged" = "$version" ] ||
    fail "debian/changelog's newest entry is $packaged, the project is $version: add an entry"
quietly dpkg-buildpackage --build=binary --no-sign
mv "../quobrix-cli_${version}_$(dpkg --print-architecture).deb" "$dist/"
