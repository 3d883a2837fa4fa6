#!/usr/bin/env bash
# Makes the release of the source tree in dist/:
#   quobrix-VERSION-win32.zip     one folder: both executables, README.txt,
#                                 CHANGELOG.txt, LICENSE.txt
#   quobrix-VERSION.tar.gz        the source tree
#   quobrix-cli_VERSION_ARCH.deb  the console program and its manual page
#   SHA256SUMS                    the hashes of those three
#   SHA256SUMS.asc                its signature, with --sign
#   quobrix-VERSION.buildinfo     how they were built (deb-buildinfo(5))
# Usage: tools/release.sh [--sign KEY]
# KEY is anything gpg --local-user takes. A git checkout is released at its
# commit and refused with uncommitted changes; any other tree, such as an
# unpacked source tarball, as it is, with the commit res/commit.txt names.
# Everything is built from a copy of the tree in a fresh folder, whatever
# build/ holds. The bytes depend on the source, the packages that the
# buildinfo names, and SOURCE_DATE_EPOCH: taken from the environment when
# set, else the commit's time in a checkout and the newest file's in any
# other tree; the script prints which. Installs nothing: tools/deps.sh
# release does.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"
# Whatever the maker's umask, the files of dist/ and of the build are
# readable by all and writable by their owner only; and the build runs only
# programs of Debian packages, which the buildinfo can name, none from
# /usr/local or a home folder.
umask 022
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

key=""
case "${1:-}" in
"") ;;
--sign)
    key="${2:-}"
    [ -n "$key" ] || fail "--sign needs a key"
    ;;
*) fail "usage: tools/release.sh [--sign KEY]" ;;
esac
tools/deps.sh --check release || fail "the packages above are missing: nothing was made"
if [ -n "$key" ]; then
    command -v gpg >/dev/null || fail "no gpg to sign with (Debian package gnupg)"
fi
version="$(sed -n 's/^project(Quobrix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in the project() line of CMakeLists.txt"
name="quobrix-$version"
scratch
src="$work/$name"

if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    if [ -n "$(git status --porcelain)" ]; then
        git status --short >&2
        fail "the tree has uncommitted changes; a release is made from a commit"
    fi
    commit="$(git rev-parse HEAD)"
    default_time="$(git log -1 --format=%ct)"
    origin="the commit's time"
    # git archive writes the commit into res/commit.txt (.gitattributes).
    mkdir "$src"
    git archive --format=tar "$commit" | tar -xf - -C "$src"
else
    commit="$(cat res/commit.txt)"
    [[ "$commit" =~ ^[0-9a-f]{40}$ ]] ||
        fail "not a git checkout, and res/commit.txt names no commit: '$commit'"
    default_time="$(find . -path ./build -prune -o -path ./dist -prune -o -type f -printf '%T@\n' |
        LC_ALL=C sort -n | tail -1)"
    default_time="${default_time%.*}"
    origin="the newest file's time"
    mkdir "$src"
    tar -cf - --exclude=./build --exclude=./dist . | tar -xf - -C "$src"
fi

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    origin="SOURCE_DATE_EPOCH from the environment"
else
    SOURCE_DATE_EPOCH="$default_time"
fi
export SOURCE_DATE_EPOCH
echo "release: $name, commit $commit; time stamp $SOURCE_DATE_EPOCH" \
    "($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'), $origin)"

dist="$(pwd)/dist"
rm -rf "$dist"
mkdir "$dist"
# The trace names every program and file that the build opened, for the
# buildinfo's list of packages.
strace -f -qq -e trace=execve,open,openat -e status=successful -o "$work/trace" \
    tools/release-build.sh "$src" "$dist" "$version" "$commit"
products=("$name.tar.gz" "$name-win32.zip" "quobrix-cli_${version}_$(dpkg --print-architecture).deb")
(cd "$dist" && sha256sum "${products[@]}" >SHA256SUMS)
tools/buildinfo.sh "$src" "$work/trace" "$dist" "${products[@]}" >"$dist/$name.buildinfo"

if [ -n "$key" ]; then
    gpg --batch --yes --local-user "$key" --armor --detach-sign \
        --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
    signed="signed by $key"
else
    signed="unsigned: SHA256SUMS has no signature (tools/release.sh --sign KEY makes one)"
fi
echo "release: in dist/, $signed:"
(cd "$dist" && stat -c '  %n (%s bytes)' -- *)
