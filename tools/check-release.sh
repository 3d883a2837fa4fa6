#!/usr/bin/env bash
# Shows that a release is what its commit builds, and names it. Makes the
# release of the current commit from two clones at different paths: one
# fresh, one whose build/win32 was configured and built with other compiler
# flags, given SOURCE_DATE_EPOCH as the commit's time from the environment.
# Checks that every file of the two releases has the same bytes; that the
# executables, quobrix-cli --version, README.txt and the buildinfo name the
# commit; the zip's layout and texts; the Debian package unpacked into a
# scratch root (program and manual page) and lintian's verdict; and that a
# tree with uncommitted changes is refused.
#   tools/check-release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
work="$root/build/release-check"
commit="$(git rev-parse HEAD)"
# The two releases build side by side; together within six jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=3

fail() {
    echo "check-release: $*" >&2
    exit 1
}

tools/deps.sh release
rm -rf "$work"
mkdir -p "$work"
fresh="$work/fresh clone"
stale="$work/stale"
git clone -q "$root" "$fresh"
git clone -q "$root" "$stale"
(cd "$fresh" && tools/release.sh >"$work/fresh.log") &
first=$!
stale_flags="-msse2 -mfpmath=sse -fno-inline"
(
    cd "$stale"
    cmake --preset win32 "-DCMAKE_CXX_FLAGS=$stale_flags" >/dev/null
    cmake --build --preset win32 --target Quobrix quobrix-cli >/dev/null
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)" tools/release.sh >"$work/stale.log"
)
wait "$first" || fail "release.sh failed in $fresh (see $work/fresh.log)"

a="$fresh/dist"
b="$stale/dist"
listing="$(cd "$a" && ls)"
[ "$listing" = "$(cd "$b" && ls)" ] || fail "the two releases hold other files: $(ls "$a") / $(ls "$b")"
for f in $listing; do
    cmp "$a/$f" "$b/$f" || fail "$f differs between a fresh clone and one with a stale build/"
done
(cd "$a" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the release"
grep -q "(.*, SOURCE_DATE_EPOCH from the environment)" "$work/stale.log" ||
    fail "release.sh did not say that it took SOURCE_DATE_EPOCH from the environment"
grep -q "(.*, the commit's time)" "$work/fresh.log" || fail "release.sh did not say which time it used"

version="$(sed -n 's/^Version: //p' "$a"/*.buildinfo)"
name="quobrix-$version"
zip="$a/$name-win32.zip"
deb="$(ls "$a"/quobrix-cli_"$version"_*.deb)"
want="$name-win32.zip $name.tar.gz $(basename "$deb") $name.buildinfo"
[ "$(cut -d' ' -f3 "$a/SHA256SUMS" | tr '\n' ' ')" = "$want " ] ||
    fail "SHA256SUMS lists $(cut -d' ' -f3 "$a/SHA256SUMS" | tr '\n' ' '), expected $want"
grep -qx "Commit: $commit" "$a/$name.buildinfo" || fail "the buildinfo does not name $commit"
grep -q "^ g++-mingw-w64-i686-posix (= " "$a/$name.buildinfo" || fail "the buildinfo names no compiler"

# The stale tree's programs have other bytes, so it could have leaked.
unzip -q "$zip" -d "$work/zip"
for exe in Quobrix.exe quobrix-cli.exe; do
    if cmp -s "$stale/build/win32/$exe" "$work/zip/$name-win32/$exe"; then
        fail "$exe built with '$stale_flags' is the released one: the check shows nothing"
    fi
done

# The zip: one folder, and every text plain ASCII with CRLF.
entries="$(unzip -Z1 "$zip" | tr '\n' ' ')"
folder="$name-win32"
want="$folder/Quobrix.exe $folder/quobrix-cli.exe $folder/README.txt $folder/CHANGELOG.txt"
want="$want $folder/LICENSE.txt "
[ "$entries" = "$want" ] || fail "zip holds '$entries', expected '$want'"
for text in README.txt CHANGELOG.txt LICENSE.txt; do
    file="$work/zip/$folder/$text"
    if grep -qv $'\r$' "$file"; then fail "$text has a line without CRLF"; fi
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$file"; then fail "$text is not plain ASCII"; fi
done
if grep -q '@[A-Z]*@' "$work/zip/$folder/README.txt"; then fail "README.txt has an unfilled field"; fi
grep -q "commit $commit" "$work/zip/$folder/README.txt" || fail "README.txt does not name $commit"

# The version strings (UTF-16 in the version resource) of both executables
# and the text that quobrix-cli --version prints.
for exe in Quobrix.exe quobrix-cli.exe; do
    count="$(strings -el "$work/zip/$folder/$exe" | grep -cx "$version (commit $commit)" || true)"
    [ "$count" -eq 2 ] || fail "$exe: file and product version do not both read '$version (commit $commit)'"
done
strings -a "$work/zip/$folder/quobrix-cli.exe" | grep -qx "quobrix-cli $version (commit $commit)" ||
    fail "quobrix-cli.exe's --version text does not name $commit"

# The Debian package, unpacked into a scratch root: the program runs and
# names its commit, its manual page is there, and lintian finds no error.
dpkg-deb -x "$deb" "$work/deb-root"
program="$work/deb-root/usr/bin/quobrix-cli"
[ "$("$program" --version)" = "quobrix-cli $version (commit $commit)" ] ||
    fail "the packaged quobrix-cli --version says '$("$program" --version)'"
[ "$("$program" 1 2 3 4 5 6 7 8 10)" = "Result: -3" ] || fail "the packaged quobrix-cli does not calculate"
zcat "$work/deb-root/usr/share/man/man1/quobrix-cli.1.gz" | grep -q '^\.TH ' ||
    fail "the package has no manual page for quobrix-cli"
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian finds errors in $(basename "$deb"): $(cat "$work/lintian.txt")"

touch "$stale/stray-file"
if (cd "$stale" && tools/release.sh) >/dev/null 2>&1; then
    fail "release.sh made a release from a tree with an untracked file"
fi

echo "check-release: two releases of $(git rev-parse --short HEAD), one beside a build/ made with" \
    "'$stale_flags', are identical; they name the commit; lintian:" \
    "$(grep -c '^[A-Z]: ' "$work/lintian.txt" || true) tags"
(cd "$a" && stat -c '  %n %s bytes' -- *)
sed 's/^/  /' "$a/SHA256SUMS"
grep '^[A-Z]: ' "$work/lintian.txt" | sed 's/^/  lintian /' || true
rm -rf "$work"
