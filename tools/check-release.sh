#!/usr/bin/env bash
# Shows that a release is what its source builds, whoever makes it, and
# names it. Makes the release of the current commit in two clones at
# different paths: one fresh, under LC_ALL=C and a umask of 022, unsigned;
# one whose build/win32 was built with other compiler flags, under
# de_DE.UTF-8, a umask of 077, another time zone, SOURCE_DATE_EPOCH, build
# flags and DEB_BUILD_OPTIONS in the environment, signed with a throwaway
# key and its executables with a throwaway code-signing certificate. Checks
# that their files have the same bytes but for the code signatures, which
# come off to give the unsigned executables, and that the signature holds;
# then rebuilds the signed one from its source tarball alone with
# tools/verify-release.sh, under tr_TR.UTF-8 and a umask of 002, which
# must find every file identical once it attached the signatures. A third
# clone makes a code-signed release in a clean root of this Debian release,
# which verify-release.sh --root rebuilds in another clean root from the
# buildinfo alone: every file identical. Checks the buildinfo
# field by field, the tarball's modes, the zip's layout and texts, that the
# executables, quobrix-cli --version and README.txt name the commit, the
# notices of what the links used in the zip and in the package's copyright,
# the Debian package unpacked into a scratch root (program and manual page),
# that lintian -I -E --pedantic has nothing to say, that its Build-Depends
# name the headers and libraries its build read, that the source tarball's
# own dpkg-buildpackage gives the released package, and that a tree with
# an untracked file is refused.
#   tools/check-release.sh
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
source tools/lib/trace.sh
root="$(pwd)"
work="$root/build/release-check"
commit="$(git rev-parse HEAD)"
# The two releases build side by side; together within six jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=3

tools/deps.sh release release-check
rm -rf "$work"
mkdir -p "$work"
fresh="$work/fresh clone"
stale="$work/stale"
git clone -q "$root" "$fresh"
git clone -q "$root" "$stale"

# The throwaway key, in a keyring of the check's own.
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill gpg-agent 2>/dev/null || true' EXIT
signer="release-check@quobrix.invalid"
gpg --batch --quiet --passphrase '' --quick-gen-key "Quobrix release check <$signer>" \
    ed25519 sign never 2>/dev/null
# The throwaway code-signing certificate, self-signed.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/code.key" -out "$work/code.pem" \
    -days 30 -subj "/CN=Quobrix release check" -addext extendedKeyUsage=codeSigning 2>/dev/null

(cd "$fresh" && umask 022 && LC_ALL=C TZ=UTC tools/release.sh >"$work/fresh.log") &
first=$!
stale_flags="-msse2 -mfpmath=sse -fno-inline"
(
    cd "$stale"
    cmake --preset win32 "-DCMAKE_CXX_FLAGS=$stale_flags" >/dev/null
    cmake --build --preset win32 --target Quobrix quobrix-cli >/dev/null
    umask 077
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -S Timestamp)" LC_ALL=de_DE.UTF-8 TZ=Asia/Tokyo \
        CXXFLAGS=-O1 LDFLAGS=-Wl,-O0 DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-O0 \
        tools/release.sh --sign "$signer" --code-sign "$work/code.pem" "$work/code.key" \
        >"$work/stale.log"
)
wait "$first" || fail "release.sh failed in $fresh (see $work/fresh.log)"

a="$fresh/dist"
b="$stale/dist"
version="$(sed -n 's/^project(Quobrix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
name="quobrix-$version"
deb="quobrix-cli_${version}_$(dpkg --print-architecture).deb"
products=("$name.tar.gz" "$name-win32.zip" "$deb")
[ "$(cd "$a" && echo *)" = "SHA256SUMS $name-win32.zip $name.buildinfo $name.tar.gz $deb" ] ||
    fail "the unsigned release holds $(cd "$a" && echo *)"
signatures="Quobrix.exe.sig quobrix-cli.exe.sig"
[ "$(cd "$b" && LC_ALL=C ls | paste -sd' ')" = "Quobrix.exe.sig SHA256SUMS SHA256SUMS.asc $name-win32.zip $name.buildinfo $name.tar.gz quobrix-cli.exe.sig $deb" ] ||
    fail "the signed release holds $(cd "$b" && LC_ALL=C ls | paste -sd' ')"
[ "$(cut -d' ' -f3 "$a/SHA256SUMS" | tr '\n' ' ')" = "${products[*]} " ] ||
    fail "SHA256SUMS lists $(cut -d' ' -f3 "$a/SHA256SUMS" | tr '\n' ' '), expected ${products[*]}"
[ "$(cut -d' ' -f3 "$b/SHA256SUMS" | tr '\n' ' ')" = "${products[*]} $signatures " ] ||
    fail "the signed SHA256SUMS lists $(cut -d' ' -f3 "$b/SHA256SUMS" | tr '\n' ' ')"
for f in "$name.tar.gz" "$deb"; do
    cmp "$a/$f" "$b/$f" || fail "$f differs between the two releases"
done
(cd "$a" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the release"
gpg --batch --quiet --verify "$b/SHA256SUMS.asc" "$b/SHA256SUMS" 2>/dev/null ||
    fail "SHA256SUMS.asc is not a good signature of SHA256SUMS by $signer"
grep -q "^release: in dist/, unsigned: " "$work/fresh.log" ||
    fail "release.sh without a key did not say that the release is unsigned"
grep -q "^release: the executables are not code-signed " "$work/fresh.log" ||
    fail "release.sh without a certificate did not say that the executables are unsigned"
grep -q "^release: both executables code-signed by CN=Quobrix release check$" "$work/stale.log" ||
    fail "release.sh did not name the certificate that signed the executables"
grep -q "(.*, SOURCE_DATE_EPOCH from the environment)" "$work/stale.log" ||
    fail "release.sh did not say that it took SOURCE_DATE_EPOCH from the environment"
grep -q "(.*, debian/changelog's newest entry)" "$work/fresh.log" ||
    fail "release.sh did not say which time it used"
grep -qx "release: cleared from the environment: CXXFLAGS DEB_BUILD_OPTIONS DEB_CXXFLAGS_APPEND LDFLAGS" \
    "$work/stale.log" || fail "release.sh did not name the build variables it cleared: $(head -1 "$work/stale.log")"

# The zips hold the same files but for the code signatures: each comes off
# to give the unsigned executable, byte for byte.
unzip -q "$a/$name-win32.zip" -d "$work/zip"
unzip -q "$b/$name-win32.zip" -d "$work/signed-zip"
folder="$name-win32"
for exe in Quobrix.exe quobrix-cli.exe; do
    ! cmp -s "$work/zip/$folder/$exe" "$work/signed-zip/$folder/$exe" || fail "the signed $exe is the unsigned one"
    mv "$work/signed-zip/$folder/$exe" "$work/signed.exe"
    osslsigncode remove-signature -in "$work/signed.exe" -out "$work/signed-zip/$folder/$exe" >/dev/null
done
diff -r "$work/zip" "$work/signed-zip" ||
    fail "the signed zip, its signatures removed, is not the unsigned one"

# The buildinfo: the fields of deb-buildinfo(5) in its order, the products'
# checksums as SHA256SUMS has them, the packages of tools/deps.sh release
# and those the trace found (binutils' strip, the awk, the compression
# library of dpkg, the C++ library's symbols), and the environment.
info="$a/$name.buildinfo"
# The fields of deb-buildinfo(5) in its order: those it requires (and the
# Environment, which the rebuild needs) must be there, the others may be.
order="Format Source Binary Architecture Version Binary-Only-Changes Checksums-Md5 Checksums-Sha1"
order="$order Checksums-Sha256 Build-Origin Build-Architecture Build-Date Build-Kernel-Version"
order="$order Build-Path Build-Tainted-By Installed-Build-Depends Environment"
required="Format Source Binary Architecture Version Checksums-Md5 Checksums-Sha1 Checksums-Sha256"
required="$required Build-Architecture Installed-Build-Depends Environment"
present=" $(sed -n 's/^\([A-Za-z0-9-]*\):.*/\1/p' "$info" | tr '\n' ' ')"
known=" "
for f in $order; do
    if [[ "$present" == *" $f "* ]]; then known="$known$f "; fi
done
[ "$present" = "$known" ] ||
    fail "the buildinfo's fields,$present, are not those of deb-buildinfo(5) in its order"
for f in $required; do
    [[ "$present" == *" $f "* ]] || fail "the buildinfo has no $f field"
done
grep -qx "Version: $version" "$info" || fail "the buildinfo is not of version $version"
grep -qx "Binary: quobrix-cli" "$info" || fail "the buildinfo does not name the package quobrix-cli"
sums="$(sed -n '/^Checksums-Sha256:/,/^[A-Z]/s/^ \([0-9a-f]*\) [0-9]* \(.*\)/\1  \2/p' "$info" | sort)"
[ "$sums" = "$(sort "$a/SHA256SUMS")" ] || fail "the buildinfo's checksums are not SHA256SUMS's"
awk_package="$(dpkg-query -S "$(readlink -f "$(command -v awk)")" | sed 's/:.*//')"
for p in $(tools/deps.sh --list release) binutils "$awk_package" liblzma5 libstdc++6; do
    grep -q "^ $p\(:[a-z0-9]*\)\? (= [^)]*)" "$info" || fail "Installed-Build-Depends has no $p"
done
environment="$(sed -n '/^Environment:/,$p' "$info")"
for e in 'LC_ALL="C"' "SOURCE_DATE_EPOCH=\"$(dpkg-parsechangelog -S Timestamp)\"" 'umask="0022"'; do
    grep -qx " $e" <<<"$environment" || fail "the buildinfo's Environment has no $e"
done
if grep -E '^ (DEB_|[A-Z]*FLAGS)' "$b/$name.buildinfo"; then
    fail "the signed release's buildinfo records the build variables above, which release.sh clears"
fi

# The source tarball: root's, with the modes a umask of 022 gives, although
# the second release was made with 077.
modes="$(tar -tvzf "$a/$name.tar.gz" | awk '{ print $1, $2 }' | sort -u | tr '\n' ' ')"
[ "$modes" = "-rw-r--r-- 0/0 -rwxr-xr-x 0/0 drwxr-xr-x 0/0 " ] || fail "the tarball's modes: $modes"

# The signed release, rebuilt from the tarball alone in a fresh folder,
# its signatures attached. Its SHA256SUMS in another order fails the
# signature before anything is rebuilt.
mkdir "$work/download" "$work/forged"
(cd "$b" && cp SHA256SUMS SHA256SUMS.asc "$name.buildinfo" "${products[@]}" $signatures "$work/download/")
cp "$work/download/"* "$work/forged/"
sort -k2 "$b/SHA256SUMS" >"$work/forged/SHA256SUMS"
if tools/verify-release.sh --key "$signer" "$work/forged" >"$work/forged.log" 2>&1 ||
    ! grep -q "SHA256SUMS.asc is not a good signature of SHA256SUMS" "$work/forged.log"; then
    fail "verify-release.sh took a SHA256SUMS that its signature does not cover: $(cat "$work/forged.log")"
fi
(umask 002 && LC_ALL=tr_TR.UTF-8 TZ=America/St_Johns tools/verify-release.sh --key "$signer" \
    "$work/download") >"$work/verify.log" 2>&1 || fail "verify-release.sh: $(cat "$work/verify.log")"
[ "$(grep -c ': identical (' "$work/verify.log")" -eq 5 ] ||
    fail "verify-release.sh did not find the five files identical: $(cat "$work/verify.log")"
grep -q "^verify-release: SHA256SUMS is signed by $signer" "$work/verify.log" ||
    fail "verify-release.sh did not name the key of SHA256SUMS.asc: $(cat "$work/verify.log")"
[ "$(grep -c '^verify-release: .*\.exe is code-signed by subject=CN=Quobrix release check; ' \
    "$work/verify.log")" -eq 2 ] ||
    fail "verify-release.sh did not name the certificate of both executables: $(cat "$work/verify.log")"

# A code-signed release made in a clean root of this machine's Debian
# release, from a third clone, its SHA256SUMS signed, rebuilt from its
# buildinfo alone in another clean root with the buildinfo's packages:
# every file identical. (As root:
# debootstrap and chroot; the roots see the checkout, with $work, at /src.)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
rooted="$work/rooted"
git clone -q "$root" "$rooted"
inside() { echo "/src/${1#"$root/"}"; }
$sudo tools/debian-root.sh --groups release "$(cut -d. -f1 /etc/debian_version)" \
    sh -c 'git config --global --add safe.directory "$1" && cd "$1" && tools/release.sh --code-sign "$2" "$3"' \
    sh "$(inside "$rooted")" "$(inside "$work/code.pem")" "$(inside "$work/code.key")" \
    >"$work/rooted.log" 2>&1 || fail "the release in a clean root failed: $(cat "$work/rooted.log")"
# The root has no keyring: SHA256SUMS is signed outside it, as
# docs/releasing.md says.
gpg --batch --yes --local-user "$signer" --armor --detach-sign --output "$rooted/dist/SHA256SUMS.asc" \
    "$rooted/dist/SHA256SUMS"
$sudo env GNUPGHOME="$GNUPGHOME" tools/verify-release.sh --key "$signer" --root "$rooted/dist" \
    >"$work/verify-root.log" 2>&1 || fail "verify-release.sh --root: $(cat "$work/verify-root.log")"
[ "$(grep -c ': identical (' "$work/verify-root.log")" -eq 5 ] &&
    grep -q "^verify-release: rebuilding in a clean root of Debian [0-9]" "$work/verify-root.log" &&
    grep -q "^verify-release: SHA256SUMS is signed by $signer" "$work/verify-root.log" ||
    fail "verify-release.sh --root did not find the five files identical in a clean root: $(cat "$work/verify-root.log")"
for f in "$name.tar.gz" "$name-win32.zip" $signatures; do
    cmp -s "$rooted/dist/$f" "$b/$f" ||
        echo "check-release: $f made in the clean root differs from this machine's (its packages differ)"
done

# The stale tree's programs have other bytes, so it could have leaked.
for exe in Quobrix.exe quobrix-cli.exe; do
    if cmp -s "$stale/build/win32/$exe" "$work/zip/$name-win32/$exe"; then
        fail "$exe built with '$stale_flags' is the released one: the check shows nothing"
    fi
done

# The zip: one folder, every text with CRLF and plain ASCII but the
# notices, which are the packages' copyright files, in UTF-8.
entries="$(unzip -Z1 "$a/$name-win32.zip" | tr '\n' ' ')"
want="$folder/Quobrix.exe $folder/quobrix-cli.exe $folder/README.txt $folder/CHANGELOG.txt"
want="$want $folder/LICENSE.txt $folder/NOTICES.txt "
[ "$entries" = "$want" ] || fail "zip holds '$entries', expected '$want'"
for text in README.txt CHANGELOG.txt LICENSE.txt NOTICES.txt; do
    file="$work/zip/$folder/$text"
    if grep -qv $'\r$' "$file"; then fail "$text has a line without CRLF"; fi
done
for text in README.txt CHANGELOG.txt LICENSE.txt; do
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/zip/$folder/$text"; then fail "$text is not plain ASCII"; fi
done
notices="$work/zip/$folder/NOTICES.txt"
iconv -f UTF-8 -t UTF-8 "$notices" >/dev/null || fail "NOTICES.txt is not UTF-8"

# The notices: every package whose files the links of the stale tree (the
# same inputs, other flags) took or whose headers its objects read has its
# copyright file in NOTICES.txt; among them the MinGW-w64 runtime of both
# programs and fast_float of quobrix-cli.exe.
linked="$(tools/notices.sh --packages "$stale/build/win32" Quobrix.exe quobrix-cli.exe)"
for p in mingw-w64-i686-dev libfast-float-dev; do
    grep -qx "$p" <<<"$linked" || fail "the links used no file of $p: $linked"
done
tr -d '\r' <"$notices" >"$work/notices.txt"
for p in $linked; do
    grep -q "^[a-z0-9.+-]*: \(.*, \)\?$p\(,\| \)" "$work/notices.txt" || fail "NOTICES.txt does not name $p"
    grep -qxFf "/usr/share/doc/$p/copyright" "$work/notices.txt" ||
        fail "NOTICES.txt does not hold the copyright file of $p"
    [ "$(grep -cxFf "/usr/share/doc/$p/copyright" "$work/notices.txt")" -ge \
        "$(grep -c . "/usr/share/doc/$p/copyright")" ] || fail "NOTICES.txt holds only part of $p's notice"
done

changelog="$work/zip/$folder/CHANGELOG.txt"
if tr -d '\r' <"$changelog" | grep '.\{81\}' >/dev/null; then fail "CHANGELOG.txt has a line over 80 columns"; fi
if grep -q '`\|](\|^#\|^Linux and Debian' "$changelog"; then
    fail "CHANGELOG.txt holds Markdown or the Linux and Debian section"
fi
grep -q "^$version (" "$changelog" || fail "CHANGELOG.txt has no entry for $version"
if grep -q '@[A-Z]*@' "$work/zip/$folder/README.txt"; then fail "README.txt has an unfilled field"; fi
grep -q "commit $commit" "$work/zip/$folder/README.txt" || fail "README.txt does not name $commit"

# The version strings (UTF-16 in the version resource) of both executables
# and the text that quobrix-cli --version prints.
for exe in Quobrix.exe quobrix-cli.exe; do
    count="$(strings -el "$work/zip/$folder/$exe" | grep -cx "$version (commit $commit)" || true)"
    [ "$count" -eq 2 ] || fail "$exe: file and product version do not both read '$version (commit $commit)'"
done
# grep reads all of the strings: with -q it would stop at the first and
# leave strings to fail on the closed pipe.
strings -a "$work/zip/$folder/quobrix-cli.exe" | grep -x "quobrix-cli $version (commit $commit)" >/dev/null ||
    fail "quobrix-cli.exe's --version text does not name $commit"

# The Debian package, unpacked into a scratch root: the program runs and
# names its commit, its manual page carries the release's date and the
# version, and lintian has nothing to say (beyond its notice to root).
dpkg-deb -x "$a/$deb" "$work/deb-root"
program="$work/deb-root/usr/bin/quobrix-cli"
[ "$("$program" --version)" = "quobrix-cli $version (commit $commit)" ] ||
    fail "the packaged quobrix-cli --version says '$("$program" --version)'"
[ "$("$program" 1 2 3 4 5 6 7 8 10)" = "Result: -3" ] || fail "the packaged quobrix-cli does not calculate"
th=".TH QUOBRIX-CLI 1 $(date -u -d "@$(dpkg-parsechangelog -S Timestamp)" +%F) \"Quobrix $version\" \"User Commands\""
[ "$(zcat "$work/deb-root/usr/share/man/man1/quobrix-cli.1.gz" | head -1)" = "$th" ] ||
    fail "the packaged manual page does not start with '$th'"
# The autopkgtests of debian/tests/control, run as autopkgtest runs them
# with the package installed: the unpacked program first on the PATH. A
# program that answers every matrix with 0 must fail them.
mkdir "$work/autopkgtest" "$work/wrong"
printf '#!/bin/sh\necho "Result: 0"\n' >"$work/wrong/quobrix-cli"
chmod +x "$work/wrong/quobrix-cli"
for t in $(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' ' '); do
    PATH="$work/deb-root/usr/bin:$PATH" AUTOPKGTEST_TMP="$work/autopkgtest" "debian/tests/$t" \
        >"$work/autopkgtest.log" 2>&1 || fail "the autopkgtest $t failed: $(cat "$work/autopkgtest.log")"
    if PATH="$work/wrong:$PATH" AUTOPKGTEST_TMP="$work/autopkgtest" "debian/tests/$t" >/dev/null 2>&1; then
        fail "the autopkgtest $t passes a quobrix-cli that answers 0 to everything"
    fi
done
lintian -I -E --pedantic "$a/$deb" 2>&1 | grep -vx 'running with root privileges is not recommended!' \
    >"$work/lintian.txt" || true
[ ! -s "$work/lintian.txt" ] || fail "lintian -I -E --pedantic $deb: $(cat "$work/lintian.txt")"

# debian/control's Build-Depends name what the package's build needs: the
# owner of every header and library that its compiler and linker read is
# in their closure, which dpkg-buildpackage's own buildinfo lists.
mkdir "$work/package"
tar -xzf "$a/$name.tar.gz" -C "$work/package"
# The source package too, made from the tarball before it is built in.
(cd "$work/package" && dpkg-source -b "$name" >/dev/null 2>&1) || fail "dpkg-source -b failed in the unpacked tarball"
# Standards-Version says which policy the package was checked against,
# Debian 12's: a newer release's lintian knows newer ones.
lintian -I -E --pedantic --suppress-tags out-of-date-standards-version \
    "$work/package/quobrix_$version.dsc" 2>&1 |
    grep -vx 'running with root privileges is not recommended!' >"$work/lintian.txt" || true
[ ! -s "$work/lintian.txt" ] || fail "lintian -I -E --pedantic quobrix_$version.dsc: $(cat "$work/lintian.txt")"
(cd "$work/package/$name" && strace -f -qq -e trace=execve,open,openat -e status=successful \
    -o "$work/package.trace" dpkg-buildpackage --build=binary --no-sign >/dev/null 2>&1) ||
    fail "dpkg-buildpackage failed in the unpacked tarball"
declared="$(sed -n '/^Installed-Build-Depends:/,/^[A-Z]/s/^ \([^ :]*\).*/\1/p' \
    "$work/package/quobrix_${version}_$(dpkg --print-architecture).buildinfo")"
undeclared="$(traced_files "$work/package.trace" "$work/package" |
    grep -E '^/usr/include/|/lib[^/]*\.(a|so)$' | owning_packages | grep -vxF "$declared" || true)"
[ -z "$undeclared" ] ||
    fail "debian/control's Build-Depends lack $(paste -sd " " <<<"$undeclared"), whose headers or libraries the package's build read"

# One time for both: the tarball's own package is the release's.
cmp "$work/package/$deb" "$a/$deb" ||
    fail "dpkg-buildpackage in the unpacked tarball gives another $deb than the release"

# debian/copyright names the source package of every file that the
# package's link took (shared libraries aside, which bring their own
# copyright files) or whose headers its compiler read: fast_float's, the
# C and C++ libraries'.
# The headers are those of the compiler's dependency files of the objects
# of quobrix-cli and its libraries, not of the tests.
native_map="$(find "$work/package/$name" -name quobrix-cli.map)"
[ -n "$native_map" ] || fail "the package's build left no linker map of quobrix-cli"
used="$({
    map_files "$native_map"
    find "$(dirname "$native_map")/CMakeFiles" \( -path '*/quobrix-cli.dir/*' -o \
        -path '*/quobrix_cli_numbers.dir/*' -o -path '*/quobrix_calc.dir/*' \) -name '*.o.d' \
        -exec cat {} + | tr ' \\' '\n\n' | grep '^/' | LC_ALL=C sort -u |
        while IFS= read -r path; do realpath -e "$path"; done
} | owning_packages | xargs dpkg-query -W -f='${source:Package}\n' | sed 's/-[0-9.]*$//' | sort -u)"
grep -qx fast-float <<<"$used" || fail "the package's build read no header of fast_float: $used"
for p in $used; do
    grep -q "^ $p (" debian/copyright || fail "debian/copyright does not name $p, which quobrix-cli is built with"
done

touch "$stale/stray-file"
if (cd "$stale" && tools/release.sh) >/dev/null 2>&1; then
    fail "release.sh made a release from a tree with an untracked file"
fi

echo "check-release: releases of $(git rev-parse --short HEAD) in C and de_DE.UTF-8 (beside a build/" \
    "made with '$stale_flags', with build flags in the environment, signed and code-signed) are" \
    "identical but for the code signatures; the signed one rebuilt under tr_TR.UTF-8 from the" \
    "source tarball alone is identical; they name the commit; every notice is there;" \
    "lintian -I -E --pedantic: nothing"
(cd "$b" && stat -c '  %n %s bytes' -- *)
sed 's/^/  /' "$b/SHA256SUMS"
sed 's/^/  /' "$work/verify.log"
grep -v '^debconf: ' "$work/verify-root.log" | sed 's/^/  /'
gpgconf --kill gpg-agent
rm -rf "$work"
