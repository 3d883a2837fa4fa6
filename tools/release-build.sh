#!/usr/bin/env bash
# Makes the products of a release from its source tree SRC, a fresh folder
# named quobrix-VERSION, into DIST: the source tarball, the zip and the
# Debian package; and with a certificate, or a folder of signatures, the
# executables' detached code signatures. tools/release.sh runs it under a
# trace, with the umask and SOURCE_DATE_EPOCH set; it checks nothing that
# release.sh checks.
#   tools/release-build.sh SRC DIST VERSION COMMIT CERT PRIVATE-KEY SIGNATURES
# CERT and PRIVATE-KEY (or SIGNATURES, a folder) empty: unsigned.
set -euo pipefail
src="$1"
dist="$2"
version="$3"
commit="$4"
certificate="$5"
private_key="$6"
signatures="$7"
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

# Copies the executable IN to OUT: signed with the certificate, or with
# the signature of the same name in the folder of signatures, whose
# certificates are those it is checked against, so that it must be a
# signature of these bytes; its signature then goes beside the release, as
# PEM, which every osslsigncode of Debian 12 and 13 attaches. The signing
# time is SOURCE_DATE_EPOCH.
code_sign() {
    local name
    name="$(basename "$2")"
    if [ -n "$certificate" ]; then
        quietly osslsigncode sign -certs "$certificate" -key "$private_key" -h sha256 \
            -time "$SOURCE_DATE_EPOCH" -in "$1" -out "$2"
    elif [ -n "$signatures" ]; then
        openssl pkcs7 -in "$signatures/$name.sig" -print_certs -out "../$name.chain"
        # A signature of other bytes does not attach: the rebuilt program
        # stays unsigned, so that the comparison shows where it differs.
        if ! quietly osslsigncode attach-signature -sigin "$signatures/$name.sig" \
            -CAfile "../$name.chain" -in "$1" -out "$2" 2>/dev/null; then
            echo "release: the signature $name.sig is not one of the rebuilt $name, which stays unsigned"
            cp "$1" "$2"
        fi
        cp "$signatures/$name.sig" "$dist/"
        return
    else
        cp "$1" "$2"
        return
    fi
    quietly osslsigncode extract-signature -pem -in "$2" -out "$dist/$name.sig"
}

# The zip: one folder named for the release, text files with CRLF as
# Windows editors expect, every file with the same time stamp and mode.
folder="../zip/$name-win32"
mkdir -p "$folder"
for exe in Quobrix.exe quobrix-cli.exe; do
    code_sign "build/win32/$exe" "$folder/$exe"
done
tools/notices.sh build/win32 Quobrix.exe quobrix-cli.exe | sed 's/$/\r/' >"$folder/NOTICES.txt"
sed "s/@VERSION@/$version/g; s/@COMMIT@/$commit/g; s/\$/\r/" docs/README-windows.txt.in \
    >"$folder/README.txt"
awk -f tools/changelog-txt.awk CHANGELOG.md | sed 's/$/\r/' >"$folder/CHANGELOG.txt"
sed 's/$/\r/' LICENSE >"$folder/LICENSE.txt"
files=(Quobrix.exe quobrix-cli.exe README.txt CHANGELOG.txt LICENSE.txt NOTICES.txt)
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
# Without its tests, whose packages the release does not need: they change
# no byte of the package.
DEB_BUILD_OPTIONS=nocheck quietly dpkg-buildpackage --build=binary --no-sign --build-profiles=nocheck
mv "../quobrix-cli_${version}_$(dpkg --print-architecture).deb" "$dist/"
