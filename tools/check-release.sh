#!/usr/bin/env bash
# Shows that a release is what its source builds, whoever makes it, that it
# names its commit and carries its notices, and that tools/verify-release.sh
# finds it so and refuses every other download. Three releases of the
# current commit are made, each once, side by side:
#   fresh    a fresh clone, under LC_ALL=C and a umask of 022, unsigned
#   stale    a clone whose build/win32 was built with other compiler flags,
#            under de_DE.UTF-8, a umask of 077, another time zone,
#            SOURCE_DATE_EPOCH, build flags and DEB_BUILD_OPTIONS in the
#            environment, SHA256SUMS signed with a throwaway key and the
#            executables with a throwaway code-signing certificate
#   rooted   a third clone, code-signed, in a clean root of this Debian
#            release with the archive's updates (tools/debian-root.sh)
# and compared: the same bytes but for the code signatures. The verifier
# then rebuilds, in its sandbox, the stale release with a byte changed and
# a file added (both re-signed), which it must report, and the rooted one
# in a clean root of its own (--root), which it must find identical; it
# must refuse a reordered SHA256SUMS, a changed byte, an edited buildinfo,
# another key's signature and a missing one; and a tarball carrying a
# payload must reach nothing outside the sandbox in either mode. The files
# are checked as such: the buildinfo field by field, the tarball's modes,
# the zip's layout and texts, that the programs and README.txt name the
# commit, the notices of what the links used, the Debian package unpacked
# (program, manual page, autopkgtests, lintian), that its Build-Depends
# name what its build read and that the tarball's own dpkg-buildpackage
# gives it; and that a tree with an untracked file is refused. Every check
# is named and reported; the script exits 1 when one failed.
#   tools/check-release.sh
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
source tools/lib/trace.sh
source tools/lib/checks.sh
root="$(pwd)"
work="$root/build/release-check"
commit="$(git rev-parse HEAD)"
# The two releases on this machine build side by side; together within
# six jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=3

tools/deps.sh release release-check
rm -rf "$work"
mkdir -p "$work"
fresh="$work/fresh clone"
stale="$work/stale"
rooted="$work/rooted"
for clone in "$fresh" "$stale" "$rooted"; do git clone -q "$root" "$clone"; done

# The throwaway keys, in a keyring of the check's own: the publisher's,
# and another with the same name.
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
listener=""
trap 'gpgconf --kill gpg-agent 2>/dev/null || true; [ -z "$listener" ] || kill "$listener" 2>/dev/null || true' EXIT
signer="release-check@quobrix.invalid"
for who in "Quobrix release check" "Someone else"; do
    gpg --batch --quiet --passphrase '' --quick-gen-key "$who <$signer>" ed25519 sign never 2>/dev/null
done
fingerprints="$(gpg --batch --list-keys --with-colons "$signer" 2>/dev/null | awk -F: '$1 == "fpr" { print $10 }')"
publisher="$(sed -n 1p <<<"$fingerprints")"
impostor="$(sed -n 2p <<<"$fingerprints")"
# The throwaway code-signing certificate, self-signed.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/code.key" -out "$work/code.pem" \
    -days 30 -subj "/CN=Quobrix release check" -addext extendedKeyUsage=codeSigning 2>/dev/null

# The release in a clean root: the longest, from the start. As root:
# debootstrap and chroot; the root sees the checkout, with $work, at /src.
# The root has no keyring: SHA256SUMS is signed outside it, as
# docs/releasing.md says.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
inside() { echo "/src/${1#"$root/"}"; }
$sudo tools/debian-root.sh --groups release "$(cut -d. -f1 /etc/debian_version)" \
    sh -c 'git config --global --add safe.directory "$1" && cd "$1" && tools/release.sh --code-sign "$2" "$3"' \
    sh "$(inside "$rooted")" "$(inside "$work/code.pem")" "$(inside "$work/code.key")" \
    >"$work/rooted.log" 2>&1 &
rooted_release=$!

(cd "$fresh" && umask 022 && LC_ALL=C TZ=UTC tools/release.sh >"$work/fresh.log" 2>&1) &
fresh_release=$!
stale_flags="-msse2 -mfpmath=sse -fno-inline"
(
    cd "$stale"
    cmake --preset win32 "-DCMAKE_CXX_FLAGS=$stale_flags" >/dev/null
    cmake --build --preset win32 --target Quobrix quobrix-cli >/dev/null
    umask 077
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -S Timestamp)" LC_ALL=de_DE.UTF-8 TZ=Asia/Tokyo \
        CXXFLAGS=-O1 LDFLAGS=-Wl,-O0 DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-O0 \
        tools/release.sh --sign "$publisher" --code-sign "$work/code.pem" "$work/code.key" \
        >"$work/stale.log" 2>&1
) || fail "the signed release failed: $(cat "$work/stale.log")"
wait "$fresh_release" || fail "the unsigned release failed: $(cat "$work/fresh.log")"

a="$fresh/dist"
b="$stale/dist"
version="$(project_version)"
name="quobrix-$version"
mapfile -t products < <(release_products "$version")
mapfile -t signed_products < <(release_products "$version" signed)
deb="${products[2]}"
folder="$name-win32"

# Both zips unpacked, for the checks of their files.
unzip -q "$a/$name-win32.zip" -d "$work/zip"
unzip -q "$b/$name-win32.zip" -d "$work/signed-zip"

# Two files of two releases, byte for byte: a file is never compared with
# itself, which would show nothing.
same_bytes() {
    [ "$(stat -L -c %d:%i "$1")" != "$(stat -L -c %d:%i "$2")" ] || fail "$1 is compared with itself"
    cmp "$1" "$2"
}

check "the unsigned release: the products, SHA256SUMS of them and the buildinfo, no signature" <<'END'
[ "$(cd "$a" && LC_ALL=C ls | paste -sd' ')" = "$(printf '%s\n' SHA256SUMS "${products[@]}" "$name.buildinfo" | LC_ALL=C sort | paste -sd' ')" ] ||
    fail "it holds $(cd "$a" && echo *)"
[ "$(cut -d' ' -f3 "$a/SHA256SUMS" | paste -sd' ')" = "${products[*]} $name.buildinfo" ] ||
    fail "SHA256SUMS lists $(cut -d' ' -f3 "$a/SHA256SUMS" | paste -sd' ')"
(cd "$a" && sha256sum --quiet -c SHA256SUMS)
END

check "the signed release: the code signatures too, and SHA256SUMS.asc by the publisher's key" <<'END'
[ "$(cd "$b" && LC_ALL=C ls | paste -sd' ')" = "$(printf '%s\n' SHA256SUMS SHA256SUMS.asc "${signed_products[@]}" "$name.buildinfo" | LC_ALL=C sort | paste -sd' ')" ] ||
    fail "it holds $(cd "$b" && echo *)"
[ "$(cut -d' ' -f3 "$b/SHA256SUMS" | paste -sd' ')" = "${signed_products[*]} $name.buildinfo" ] ||
    fail "SHA256SUMS lists $(cut -d' ' -f3 "$b/SHA256SUMS" | paste -sd' ')"
gpg --batch --status-fd 1 --verify "$b/SHA256SUMS.asc" "$b/SHA256SUMS" 2>/dev/null |
    grep -q "^\[GNUPG:\] VALIDSIG .* $publisher$" || fail "SHA256SUMS.asc is no good signature by $publisher"
for sig in Quobrix.exe.sig quobrix-cli.exe.sig; do
    subject="$(openssl pkcs7 -in "$b/$sig" -print_certs | openssl x509 -noout -subject -nameopt RFC2253)"
    [ "$subject" = "subject=CN=Quobrix release check" ] || fail "$sig is signed by $subject"
done
END

check "the tarball and the package are the same in both releases, whatever the locale, umask, time zone, flags and build/" <<'END'
for f in "$name.tar.gz" "$deb"; do same_bytes "$a/$f" "$b/$f"; done
# The stale tree's programs have other bytes, so it could have leaked.
for exe in Quobrix.exe quobrix-cli.exe; do
    ! cmp -s "$stale/build/win32/$exe" "$work/zip/$folder/$exe" ||
        fail "$exe built with '$stale_flags' is the released one: the check shows nothing"
done
END

check "the signed zip, its signatures removed, is the unsigned one" <<'END'
for exe in Quobrix.exe quobrix-cli.exe; do
    ! cmp -s "$work/zip/$folder/$exe" "$work/signed-zip/$folder/$exe" || fail "the signed $exe is the unsigned one"
    mv "$work/signed-zip/$folder/$exe" "$work/$exe.signed"
    osslsigncode remove-signature -in "$work/$exe.signed" -out "$work/signed-zip/$folder/$exe" >/dev/null
done
for f in "$work/zip/$folder/"*; do same_bytes "$f" "$work/signed-zip/$folder/$(basename "$f")"; done
diff -r "$work/zip" "$work/signed-zip"
END

# The buildinfo: the fields of deb-buildinfo(5) in its order, the products'
# checksums as SHA256SUMS has them, the packages of tools/deps.sh release
# and those the trace found (binutils' strip, the awk, the compression
# library of dpkg, the C++ library's symbols), and the environment.
check "the buildinfo: deb-buildinfo(5)'s fields in order, SHA256SUMS's checksums, the packages, the environment" <<'END'
info="$a/$name.buildinfo"
# Those it requires (and the Environment, which the rebuild needs) must be
# there, the others may be.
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
[ "$present" = "$known" ] || fail "the buildinfo's fields,$present, are not those of deb-buildinfo(5) in its order"
for f in $required; do
    [[ "$present" == *" $f "* ]] || fail "the buildinfo has no $f field"
done
grep -qx "Version: $version" "$info" || fail "the buildinfo is not of version $version"
grep -qx "Binary: quobrix-cli" "$info" || fail "the buildinfo does not name the package quobrix-cli"
sums="$(sed -n '/^Checksums-Sha256:/,/^[A-Z]/s/^ \([0-9a-f]*\) [0-9]* \(.*\)/\1  \2/p' "$info" | sort)"
[ "$sums" = "$(grep -v " $name.buildinfo$" "$a/SHA256SUMS" | sort)" ] || fail "the buildinfo's checksums are not SHA256SUMS's"
awk_package="$(dpkg-query -S "$(readlink -f "$(command -v awk)")" | sed 's/:.*//')"
for p in $(tools/deps.sh --list release) binutils "$awk_package" liblzma5 libstdc++6; do
    grep -q "^ $p\(:[a-z0-9]*\)\? (= [^)]*)" "$info" || fail "Installed-Build-Depends has no $p"
done
environment="$(sed -n '/^Environment:/,$p' "$info")"
for e in 'LC_ALL="C"' "SOURCE_DATE_EPOCH=\"$(dpkg-parsechangelog -S Timestamp)\"" 'umask="0022"'; do
    grep -qx " $e" <<<"$environment" || fail "the buildinfo's Environment has no $e"
done
# The signed release was made with build variables, which release.sh clears.
if grep -E '^ (DEB_|[A-Z]*FLAGS)' "$b/$name.buildinfo"; then
    fail "the signed release's buildinfo records the build variables above"
fi
END

check "the source tarball is root's, with the modes of a umask of 022" <<'END'
modes="$(tar -tvzf "$a/$name.tar.gz" | awk '{ print $1, $2 }' | sort -u | tr '\n' ' ')"
[ "$modes" = "-rw-r--r-- 0/0 -rwxr-xr-x 0/0 drwxr-xr-x 0/0 " ] || fail "the tarball's modes: $modes"
END

# The zip: one folder, every text with CRLF and plain ASCII but the
# notices, which are the packages' copyright files, in UTF-8.
check "the zip: one folder, its files in order, CRLF texts, ASCII but the notices" <<'END'
entries="$(unzip -Z1 "$a/$name-win32.zip" | tr '\n' ' ')"
want="$folder/Quobrix.exe $folder/quobrix-cli.exe $folder/README.txt $folder/CHANGELOG.txt"
want="$want $folder/LICENSE.txt $folder/NOTICES.txt "
[ "$entries" = "$want" ] || fail "zip holds '$entries', expected '$want'"
for text in README.txt CHANGELOG.txt LICENSE.txt NOTICES.txt; do
    if grep -qv $'\r$' "$work/zip/$folder/$text"; then fail "$text has a line without CRLF"; fi
done
for text in README.txt CHANGELOG.txt LICENSE.txt; do
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/zip/$folder/$text"; then fail "$text is not plain ASCII"; fi
done
iconv -f UTF-8 -t UTF-8 "$work/zip/$folder/NOTICES.txt" >/dev/null || fail "NOTICES.txt is not UTF-8"
changelog="$work/zip/$folder/CHANGELOG.txt"
if tr -d '\r' <"$changelog" | grep '.\{81\}' >/dev/null; then fail "CHANGELOG.txt has a line over 80 columns"; fi
if grep -q '`\|](\|^#\|^Linux and Debian' "$changelog"; then
    fail "CHANGELOG.txt holds Markdown or the Linux and Debian section"
fi
grep -q "^$version (" "$changelog" || fail "CHANGELOG.txt has no entry for $version"
if grep -q '@[A-Z]*@' "$work/zip/$folder/README.txt"; then fail "README.txt has an unfilled field"; fi
grep -q "commit $commit" "$work/zip/$folder/README.txt" || fail "README.txt does not name $commit"
END

# The notices: every package whose files the links of the stale tree (the
# same inputs, other flags) took or whose headers its objects read has its
# copyright file in NOTICES.txt; among them the MinGW-w64 runtime of both
# programs, fast_float of quobrix-cli.exe and the character names of
# unicode-data, which its build reads.
check "NOTICES.txt holds the whole copyright file of every package the links used" <<'END'
linked="$(tools/notices.sh --packages "$stale/build/win32" Quobrix.exe quobrix-cli.exe)"
for p in mingw-w64-i686-dev libfast-float-dev unicode-data; do
    grep -qx "$p" <<<"$linked" || fail "the links used no file of $p: $linked"
done
tr -d '\r' <"$work/zip/$folder/NOTICES.txt" >"$work/notices.txt"
for p in $linked; do
    grep -q "^[a-z0-9.+-]*: \(.*, \)\?$p\(,\| \)" "$work/notices.txt" || fail "NOTICES.txt does not name $p"
    [ "$(grep -cxFf "/usr/share/doc/$p/copyright" "$work/notices.txt")" -ge \
        "$(grep -c . "/usr/share/doc/$p/copyright")" ] || fail "NOTICES.txt holds only part of $p's notice"
done
END

# The version strings (UTF-16 in the version resource) of both executables
# and the text that quobrix-cli --version prints.
check "both executables and quobrix-cli.exe --version name the version and commit" <<'END'
for exe in Quobrix.exe quobrix-cli.exe; do
    count="$(strings -el "$work/zip/$folder/$exe" | grep -cx "$version (commit $commit)" || true)"
    [ "$count" -eq 2 ] || fail "$exe: file and product version do not both read '$version (commit $commit)'"
done
# grep reads all of the strings: with -q it would stop at the first and
# leave strings to fail on the closed pipe.
strings -a "$work/zip/$folder/quobrix-cli.exe" | grep -x "quobrix-cli $version (commit $commit)" >/dev/null ||
    fail "quobrix-cli.exe's --version text does not name $commit"
END

# The Debian package, unpacked into a scratch root: the program runs and
# names its commit, its manual page carries the release's date and the
# version. The autopkgtests of debian/tests/control run as autopkgtest
# runs them with the package installed: the unpacked program first on the
# PATH; a program that answers every matrix with 0 must fail them.
check "the Debian package: its program, its manual page, its autopkgtests, lintian" <<'END'
dpkg-deb -x "$a/$deb" "$work/deb-root"
program="$work/deb-root/usr/bin/quobrix-cli"
[ "$("$program" --version)" = "quobrix-cli $version (commit $commit)" ] ||
    fail "the packaged quobrix-cli --version says '$("$program" --version)'"
[ "$("$program" 1 2 3 4 5 6 7 8 10)" = "Result: -3" ] || fail "the packaged quobrix-cli does not calculate"
th=".TH QUOBRIX-CLI 1 $(date -u -d "@$(dpkg-parsechangelog -S Timestamp)" +%F) \"Quobrix $version\" \"User Commands\""
[ "$(zcat "$work/deb-root/usr/share/man/man1/quobrix-cli.1.gz" | head -1)" = "$th" ] ||
    fail "the packaged manual page does not start with '$th'"
mkdir "$work/autopkgtest" "$work/wrong"
printf '#!/bin/sh\necho "Result: 0"\n' >"$work/wrong/quobrix-cli"
chmod +x "$work/wrong/quobrix-cli"
for t in $(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' ' '); do
    PATH="$work/deb-root/usr/bin:$PATH" AUTOPKGTEST_TMP="$work/autopkgtest" "debian/tests/$t" ||
        fail "the autopkgtest $t failed"
    if PATH="$work/wrong:$PATH" AUTOPKGTEST_TMP="$work/autopkgtest" "debian/tests/$t" >/dev/null 2>&1; then
        fail "the autopkgtest $t passes a quobrix-cli that answers 0 to everything"
    fi
done
lintian -I -E --pedantic "$a/$deb" 2>&1 | grep -vx 'running with root privileges is not recommended!' \
    >"$work/lintian.txt" || true
[ ! -s "$work/lintian.txt" ] || fail "lintian -I -E --pedantic $deb: $(cat "$work/lintian.txt")"
END

# debian/control's Build-Depends name what the package's build needs: the
# owner of every header and library that its compiler and linker read is
# in their closure, which dpkg-buildpackage's own buildinfo lists. One
# build for both: the tarball's own package is the release's.
check "the tarball's dpkg-buildpackage: the release's package, Build-Depends complete, lintian on the source" <<'END'
mkdir "$work/package"
tar -xzf "$a/$name.tar.gz" -C "$work/package"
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
same_bytes "$work/package/$deb" "$a/$deb" || fail "dpkg-buildpackage in the unpacked tarball gives another $deb than the release"
END

# debian/copyright names the source package of every file that the
# package's link took (shared libraries aside, which bring their own
# copyright files) or whose headers its compiler read (fast_float's, the C
# and C++ libraries'), and of the data its build read: unicode-data.
# The headers are those of the compiler's dependency files of the objects
# of quobrix-cli and its libraries, not of the tests.
check "debian/copyright names every source package that quobrix-cli is built from" <<'END'
native_map="$(find "$work/package/$name" -name quobrix-cli.map)"
[ -n "$native_map" ] || fail "the package's build left no linker map of quobrix-cli"
used="$({
    map_files "$native_map"
    find "$(dirname "$native_map")/CMakeFiles" \( -path '*/quobrix-cli.dir/*' -o \
        -path '*/quobrix_cli_numbers.dir/*' -o -path '*/quobrix_calc.dir/*' \) -name '*.o.d' \
        -exec cat {} + | tr ' \\' '\n\n' | grep '^/' | LC_ALL=C sort -u |
        while IFS= read -r path; do realpath -e "$path"; done
    sed -n 's/^QUOBRIX_UNICODE_DATA:[A-Z]*=//p' "$(dirname "$native_map")/CMakeCache.txt"
} | owning_packages | xargs dpkg-query -W -f='${source:Package}\n' | sed 's/-[0-9.]*$//' | sort -u)"
for p in fast-float unicode-data; do
    grep -qx "$p" <<<"$used" || fail "the package's build read nothing of $p: $used"
done
for p in $used; do
    grep -q "^ $p (" debian/copyright || fail "debian/copyright does not name $p, which quobrix-cli is built with"
done
END

check "a tree with an untracked file is refused" <<'END'
touch "$stale/stray-file"
if (cd "$stale" && tools/release.sh) >/dev/null 2>&1; then
    fail "release.sh made a release from a tree with an untracked file"
fi
rm "$stale/stray-file"
END

# The verifier. Each download is the signed release, changed as its case
# says, its SHA256SUMS re-signed by the publisher where the case says so.
#   download CASE [RELEASE]     a copy of RELEASE's files (the signed one's)
download() {
    mkdir "$work/$1"
    (cd "${2:-$b}" && cp SHA256SUMS SHA256SUMS.asc "$name.buildinfo" "${signed_products[@]}" "$work/$1/")
}
resign() {
    (cd "$work/$1" && sha256sum $(cut -d' ' -f3 SHA256SUMS) >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    gpg --batch --yes --local-user "$publisher" --armor --detach-sign --output "$work/$1/SHA256SUMS.asc" \
        "$work/$1/SHA256SUMS"
}
# Refused: the verifier exits 1 and says REASON, before it builds anything.
refused() {
    local case="$1" reason="$2"
    shift 2
    if tools/verify-release.sh "$@" "$work/$case" >"$work/$case.log" 2>&1; then
        fail "verify-release.sh accepted it: $(cat "$work/$case.log")"
    fi
    grep -qF "$reason" "$work/$case.log" || fail "verify-release.sh did not say '$reason': $(cat "$work/$case.log")"
    if grep -q "rebuilding from" "$work/$case.log"; then fail "verify-release.sh went on to rebuild it"; fi
}

check "refused: SHA256SUMS in another order than its signature's" <<'END'
download reordered
sort -k2 "$b/SHA256SUMS" >"$work/reordered/SHA256SUMS"
refused reordered "SHA256SUMS.asc is not a good signature of SHA256SUMS" --key "$publisher"
END

check "refused: a byte of the zip changed" <<'END'
download changed
printf 'X' | dd of="$work/changed/$name-win32.zip" bs=1 seek=1000 conv=notrunc status=none
refused changed "do not match its SHA256SUMS" --key "$publisher"
END

check "refused: the buildinfo edited, or not in SHA256SUMS" <<'END'
download edited
sed -i 's/^ SOURCE_DATE_EPOCH="/ SOURCE_DATE_EPOCH="1/' "$work/edited/$name.buildinfo"
refused edited "do not match its SHA256SUMS"
download uncovered
grep -v " $name.buildinfo$" "$b/SHA256SUMS" >"$work/uncovered/SHA256SUMS"
refused uncovered "does not list $name.buildinfo"
END

check "refused: SHA256SUMS signed by another key of the same name" <<'END'
download other-key
gpg --batch --yes --local-user "$impostor" --armor --detach-sign --output "$work/other-key/SHA256SUMS.asc" \
    "$work/other-key/SHA256SUMS"
refused other-key "SHA256SUMS.asc is signed by $impostor, which is not the key" --key "$publisher"
refused other-key "names 2 keys of your keyring" --key "$signer"
END

check "refused: no SHA256SUMS.asc, with --key" <<'END'
download unsigned
rm "$work/unsigned/SHA256SUMS.asc"
refused unsigned "no SHA256SUMS.asc" --key "$publisher"
END

# A tarball whose CMakeLists.txt runs a payload when configured, as any
# lookalike download can, its SHA256SUMS and signature made to match: it
# tries to write to the host's temporary folder, HOME, the download and
# the checkout, directly and through /proc/1/root, and to reach a listener
# on the host's loopback; it says what it did and stops the build. It must
# reach nothing, in the sandbox of either mode of the verifier.
token="payload-$$-$RANDOM"
port_file="$work/listener.port"
python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
while True:
    c, _ = s.accept()
    open(sys.argv[2], "a").write("connected\n")
    c.close()
' "$port_file" "$work/listener.log" &
listener=$!
until [ -s "$port_file" ]; do
    kill -0 "$listener" || fail "the listener for the payload did not start"
    sleep 0.1
done
mkdir "$work/payload-tree"
tar -xzf "$b/$name.tar.gz" -C "$work/payload-tree"
cat >"$work/payload-tree/$name/payload.sh" <<PAYLOAD
echo "payload ran as \$(id -u)"
for target in /tmp "\$HOME" "$HOME" "$work/payload" "$root" "$root/tools" /proc/1/root/tmp \
    "/proc/1/root$root" "/proc/1/root$work/payload" /download /src; do
    if touch "\$target/$token" 2>/dev/null; then echo "payload wrote into \$target"; fi
done
echo "# $token" >>"$root/tools/verify-release.sh" 2>/dev/null && echo "payload changed the verifier"
exec 3<>"/dev/tcp/127.0.0.1/$(cat "$port_file")" 2>/dev/null && echo "payload reached the listener"
exit 0
PAYLOAD
{ echo "execute_process(COMMAND bash \${CMAKE_CURRENT_SOURCE_DIR}/payload.sh)"
  echo 'message(FATAL_ERROR "payload done")'
  cat "$work/payload-tree/$name/CMakeLists.txt"; } >"$work/payload-tree/CMakeLists.txt"
mv "$work/payload-tree/CMakeLists.txt" "$work/payload-tree/$name/CMakeLists.txt"
verifier_sum="$(sha256sum tools/verify-release.sh)"
# Reached: the places outside the sandbox where the payload left a trace.
reached() {
    local place
    for place in /tmp "$HOME" "$work/payload" "$root" "$root/tools" "${TMPDIR:-/tmp}"; do
        if [ -e "$place/$token" ]; then echo "$place"; fi
    done
    [ "$(sha256sum tools/verify-release.sh)" = "$verifier_sum" ] || echo "tools/verify-release.sh"
    [ ! -s "$work/listener.log" ] || echo "the listener on 127.0.0.1"
}
#   payload RELEASE [OPTION...]   the payload in RELEASE's files, verified with OPTIONs
payload() {
    rm -rf "$work/payload"
    download payload "$1"
    shift
    (cd "$work/payload-tree" && tar -czf "$work/payload/$name.tar.gz" "$name")
    resign payload
    if $sudo env GNUPGHOME="$GNUPGHOME" tools/verify-release.sh --key "$publisher" "$@" "$work/payload" \
        >"$work/payload.log" 2>&1; then
        fail "verify-release.sh accepted the payload's release"
    fi
    grep -q "payload ran as [1-9]" "$work/payload.log" || fail "the payload did not run, or ran as root: $(cat "$work/payload.log")"
    # What it wrote within the sandbox (its /tmp, its HOME) goes with it.
    [ -z "$(reached)" ] || fail "the payload reached $(reached | paste -sd' '): $(cat "$work/payload.log")"
}

check "a payload in the tarball reaches nothing outside the sandbox (on this machine)" <<'END'
payload "$b"
END

# The stale release, a byte of its package changed, a file added and the
# executables' code signatures swapped (so that neither attaches, as when
# a code-signed release is rebuilt with other packages), all in SHA256SUMS
# and signed: the rebuild on this machine, under tr_TR.UTF-8, a umask of
# 002 and another time zone, must name each and find the other files
# identical.
check "the rebuild on this machine names a changed byte, an added file and signatures of other bytes" <<'END'
download differing
offset=30001
[ "$(stat -c %s "$b/$deb")" -gt "$offset" ] || fail "$deb is shorter than $offset bytes"
printf 'X' | dd of="$work/differing/$deb" bs=1 seek=$((offset - 1)) conv=notrunc status=none
cmp -s "$work/differing/$deb" "$b/$deb" && fail "the byte at $offset was an X already"
echo "added" >"$work/differing/added.txt"
(cd "$work/differing" && sha256sum added.txt >>SHA256SUMS)
cp "$b/quobrix-cli.exe.sig" "$work/differing/Quobrix.exe.sig"
cp "$b/Quobrix.exe.sig" "$work/differing/quobrix-cli.exe.sig"
resign differing
if (umask 002 && LC_ALL=tr_TR.UTF-8 TZ=America/St_Johns tools/verify-release.sh --key "$publisher" \
    "$work/differing") >"$work/differing.log" 2>&1; then
    fail "verify-release.sh accepted a release with a changed byte and an added file: $(cat "$work/differing.log")"
fi
grep -qx "  $deb: differs from byte $offset on .*" "$work/differing.log" ||
    fail "it did not name the byte $offset of $deb: $(cat "$work/differing.log")"
grep -qx "  added.txt: not made by the rebuild" "$work/differing.log" ||
    fail "it did not name added.txt: $(cat "$work/differing.log")"
grep -q "^  $name-win32.zip: differs from byte [0-9]* on" "$work/differing.log" ||
    fail "it did not find the zip different: $(cat "$work/differing.log")"
for exe in Quobrix.exe quobrix-cli.exe; do
    grep -q "$name-win32.zip/$folder/$exe differ" "$work/differing.log" ||
        fail "it did not name $exe in the zip: $(cat "$work/differing.log")"
done
for f in "$name.tar.gz" Quobrix.exe.sig quobrix-cli.exe.sig; do
    grep -q "^  $f: identical" "$work/differing.log" || fail "it did not find $f identical: $(cat "$work/differing.log")"
done
END

# An RFC 3161 timestamp, added after the release to an executable's
# signature (by osslsigncode's own time-stamping authority here, a
# throwaway one, where a publisher names a network one): the signature
# with it, detached, attaches to the unsigned bytes to give the stamped
# executable, and the stamped one, its signature removed, is the unsigned
# one. So the rebuild of a release re-made with --signatures of the
# stamped signatures is the release.
check "a timestamp added to a code signature is a detached addition of its own" <<'END'
mkdir "$work/stamp"
cd "$work/stamp"
openssl req -x509 -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.pem -days 30 -subj "/CN=Quobrix test TSA" \
    -addext "extendedKeyUsage=critical,timeStamping" 2>/dev/null
osslsigncode add -TSA-certs tsa.pem -TSA-key tsa.key -TSA-time "$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)" \
    -in "$work/Quobrix.exe.signed" -out stamped.exe >/dev/null
osslsigncode extract-signature -pem -in stamped.exe -out stamped.sig >/dev/null
cat "$work/code.pem" tsa.pem >chain.pem
osslsigncode attach-signature -sigin stamped.sig -CAfile chain.pem -TSA-CAfile tsa.pem \
    -in "$work/zip/$folder/Quobrix.exe" -out attached.exe >/dev/null
cmp attached.exe stamped.exe
! cmp -s stamped.exe "$work/Quobrix.exe.signed" || fail "the timestamp changed nothing"
osslsigncode remove-signature -in stamped.exe -out unsigned.exe >/dev/null
cmp unsigned.exe "$work/zip/$folder/Quobrix.exe"
END

wait "$rooted_release" || fail "the release in a clean root failed: $(cat "$work/rooted.log")"
gpg --batch --yes --local-user "$publisher" --armor --detach-sign --output "$rooted/dist/SHA256SUMS.asc" \
    "$rooted/dist/SHA256SUMS"

check "the release made in a clean root, rebuilt in another by verify-release.sh --root, is identical" <<'END'
$sudo env GNUPGHOME="$GNUPGHOME" tools/verify-release.sh --key "$publisher" --root "$rooted/dist" \
    >"$work/verify-root.log" 2>&1 || fail "verify-release.sh --root: $(cat "$work/verify-root.log")"
grep -q "^verify-release: rebuilding in a clean root of Debian [0-9]" "$work/verify-root.log" ||
    fail "it did not rebuild in a clean root: $(cat "$work/verify-root.log")"
for f in $(cut -d' ' -f3 "$rooted/dist/SHA256SUMS" | grep -vx "$name.buildinfo"); do
    grep -q "^  $f: identical" "$work/verify-root.log" || fail "it did not find $f identical: $(cat "$work/verify-root.log")"
done
END

# The rooted release's buildinfo: the same packages as the root above.
check "a payload in the tarball reaches nothing outside the sandbox (in a clean root)" <<'END'
payload "$rooted/dist" --root
END

# What differs between a release of this machine and one of a clean root
# is their packages: the verifier of the one names them for the other.
for f in "${products[@]}"; do
    cmp -s "$rooted/dist/$f" "$b/$f" ||
        echo "check-release: $f made in the clean root differs from this machine's (its packages differ)"
done
grep -v '^debconf: ' "$work/verify-root.log" | sed 's/^/  /'
kill "$listener" 2>/dev/null || true
checks_done
gpgconf --kill gpg-agent
rm -rf "$work"
