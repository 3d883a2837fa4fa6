#!/usr/bin/env bash
# Makes the release of the checked-out commit in dist/:
#   quobrix-VERSION-win32.zip     one folder: both executables, README.txt,
#                                 CHANGELOG.txt, LICENSE.txt
#   quobrix-VERSION.tar.gz        the commit's source (git archive, gzip -n)
#   quobrix-cli_VERSION_ARCH.deb  the console program and its manual page
#   quobrix-VERSION.buildinfo     the commit, the time stamp, the toolchain
#   SHA256SUMS                    the hashes of the four
# Usage: tools/release.sh
# Everything is built from the source archive, unpacked into a fresh folder
# of its own, whatever build/ holds. The bytes depend on the commit, the
# toolchain that the buildinfo names, and SOURCE_DATE_EPOCH: taken from the
# environment when set, else the commit's time; the script prints which.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"

fail() {
    echo "release: $*" >&2
    exit 1
}

if [ -n "$(git status --porcelain)" ]; then
    git status --short >&2
    fail "the tree has uncommitted changes; a release is made from a commit"
fi
tools/deps.sh release
commit="$(git rev-parse HEAD)"
version="$(sed -n 's/^project(Quobrix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in the project() line of CMakeLists.txt"
name="quobrix-$version"

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    origin="SOURCE_DATE_EPOCH from the environment"
else
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)"
    origin="the commit's time"
fi
export SOURCE_DATE_EPOCH
echo "release: $name, commit $commit; time stamp $SOURCE_DATE_EPOCH" \
    "($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'), $origin)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dist="$(pwd)/dist"
rm -rf "$dist"
mkdir "$dist"

# The source archive: git archive stores the commit's time for every file
# and writes the commit into res/commit.txt, so the unpacked tree builds
# programs that name their commit without a git history.
git archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$dist/$name.tar.gz"
tar -xzf "$dist/$name.tar.gz" -C "$work"
src="$work/$name"
(
    source "$src/tools/lib/build.sh"
    build_tree win32 win32 Quobrix quobrix-cli
    build_tree host cli
)
grep -q "^#define QUOBRIX_COMMIT \"$commit\"$" "$src/build/win32/generated/version.h" ||
    fail "the build of the source archive does not name commit $commit"

# The zip: one folder named for the release, text files with CRLF as
# Windows editors expect, every file with the same time stamp and mode.
folder="$work/zip/$name-win32"
mkdir -p "$folder"
cp "$src/build/win32/Quobrix.exe" "$src/build/win32/quobrix-cli.exe" "$folder/"
sed "s/@VERSION@/$version/g; s/@COMMIT@/$commit/g; s/\$/\r/" \
    "$src/docs/README-windows.txt.in" >"$folder/README.txt"
sed 's/$/\r/' "$src/CHANGELOG.md" >"$folder/CHANGELOG.txt"
sed 's/$/\r/' "$src/LICENSE" >"$folder/LICENSE.txt"
files=(Quobrix.exe quobrix-cli.exe README.txt CHANGELOG.txt LICENSE.txt)
chmod 644 "${files[@]/#/$folder/}"
touch -d "@$SOURCE_DATE_EPOCH" "${files[@]/#/$folder/}"
# -X: no extra fields (owner, Unix times); -D: no folder entries, which
# would carry the unpacking time; TZ: the zip stores local time.
(cd "$work/zip" && TZ=UTC zip -q -X -D -9 "$dist/$name-win32.zip" "${files[@]/#/$name-win32/}")

# The Debian package, from what the cli tree installs under /usr.
quietly env DESTDIR="$work/deb" cmake --install "$src/build/cli" --prefix /usr --strip
deb="$("$src/tools/debian/make-deb.sh" "$version" "$work/deb" "$dist")"

# The build information, in the manner of Debian's .buildinfo files: what
# someone needs to make the same bytes again.
toolchain=(binutils binutils-mingw-w64-i686 cmake dpkg dpkg-dev g++-12 g++-mingw-w64-i686
    g++-mingw-w64-i686-posix gcc-12 gcc-mingw-w64-base gcc-mingw-w64-i686-posix
    gcc-mingw-w64-i686-posix-runtime git gzip imagemagick-6.q16 "libc6:$(dpkg --print-architecture)"
    libc6-dev libgcc-12-dev libmagickcore-6.q16-6 libstdc++-12-dev mingw-w64-common
    mingw-w64-i686-dev ninja-build tar xz-utils zip)
products=("$name-win32.zip" "$name.tar.gz" "$(basename "$deb")")
{
    echo "Format: 1.0"
    echo "Source: quobrix"
    echo "Version: $version"
    echo "Commit: $commit"
    echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
    echo "Build-Origin: $(. /etc/os-release && echo "$PRETTY_NAME")"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Build-Command: tools/release.sh"
    echo "Checksums-Sha256:"
    for f in "${products[@]}"; do
        echo " $(sha256sum "$dist/$f" | cut -d' ' -f1) $(stat -c %s "$dist/$f") $f"
    done
    echo "Build-Environment:"
    dpkg-query -W -f=' ${binary:Package} (= ${Version}),\n' "${toolchain[@]}" | sed '$ s/,$//'
} >"$dist/$name.buildinfo" || fail "a package of the toolchain is not installed"

(cd "$dist" && sha256sum "${products[@]}" "$name.buildinfo" >SHA256SUMS)
echo "release: in dist/:"
(cd "$dist" && stat -c '  %n (%s bytes)' "${products[@]}" "$name.buildinfo" SHA256SUMS)
