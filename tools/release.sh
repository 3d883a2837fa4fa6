#!/usr/bin/env bash
# Makes the release of the source tree in dist/:
#   quobrix-VERSION-win32.zip     one folder: both executables, README.txt,
#                                 CHANGELOG.txt, LICENSE.txt, NOTICES.txt
#   quobrix-VERSION.tar.gz        the source tree
#   quobrix-cli_VERSION_ARCH.deb  the console program and its manual page
#   Quobrix.exe.sig,              with --code-sign or --signatures: the
#   quobrix-cli.exe.sig           executables' detached code signatures
#   SHA256SUMS                    the hashes of those
#   SHA256SUMS.asc                its signature, with --sign
#   quobrix-VERSION.buildinfo     how they were built (deb-buildinfo(5))
# Usage: tools/release.sh [--sign KEY] [--code-sign CERT PRIVATE-KEY]
#                         [--signatures DIR]
# KEY is anything gpg --local-user takes. CERT and PRIVATE-KEY are the
# code-signing certificate (PEM, with its chain) and its unencrypted key,
# with which osslsigncode signs both executables; --signatures DIR attaches
# the detached signatures that DIR holds instead, as tools/verify-release.sh
# does to a rebuild. A git checkout is released at its commit and refused
# with uncommitted changes or untracked files; any other tree, such as an
# unpacked source tarball, as it is, with the commit res/commit.txt names.
# Everything is built from a copy of the tree in a fresh folder, whatever
# build/ holds. The bytes depend on the source, the packages that the
# buildinfo names, and SOURCE_DATE_EPOCH: taken from the environment when
# set, else the time of debian/changelog's newest entry, which is what
# dpkg-buildpackage takes; the script prints which. Installs nothing:
# tools/deps.sh release does.
set -euo pipefail
# The build sees no variable of the maker's beyond those kept here (the
# locale, the time zone and the keyring change no byte): build flags
# (CXXFLAGS, LDFLAGS...), DEB_BUILD_OPTIONS and the other variables of
# dpkg-buildflags would reach the package.
if [ -z "${QUOBRIX_RELEASE_ENVIRONMENT:-}" ]; then
    kept=()
    for v in HOME TERM TZ LANG LANGUAGE GNUPGHOME SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL \
        $(compgen -v LC_); do
        if [ -n "${!v+set}" ]; then kept+=("$v=${!v}"); fi
    done
    cleared="$(compgen -e | grep -E '^((C|CPP|CXX|LD|F|FC|OBJC|OBJCXX)FLAGS|DEB_.*|DPKG_.*|CMAKE_.*|MAKEFLAGS)$' |
        grep -vx CMAKE_BUILD_PARALLEL_LEVEL | paste -sd' ' || true)"
    exec env -i QUOBRIX_RELEASE_ENVIRONMENT="${cleared:-nothing}" "${kept[@]}" \
        PATH=/usr/sbin:/usr/bin:/sbin:/bin bash "$0" "$@"
fi
source "$(dirname "$0")/lib/build.sh"
source tools/lib/trace.sh
# Whatever the maker's umask, the files of dist/ and of the build are
# readable by all and writable by their owner only; and the build runs only
# programs of Debian packages, which the buildinfo can name, none from
# /usr/local or a home folder.
umask 022
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

# The build information, as dpkg-genbuildinfo writes it (deb-buildinfo(5)):
# the checksums of every PRODUCT in dist/, and as Installed-Build-Depends
# every package that owns a program or file the build opened (TRACE, from
# strace), every package that tools/deps.sh release names, the essential
# ones and build-essential, with all their dependencies of this
# architecture; so that a system with just those packages makes the release
# again, offline. Instances of other architectures (libc6:i386 beside libc6
# where i386 is enabled for Wine) are installed, but not what the build
# used: they are left out. The umask, which is no variable, ends the
# Environment field.
#   buildinfo TRACE PRODUCT...
buildinfo() {
    local trace="$1" packages
    shift
    packages="$({
        traced_files "$trace" "$(dirname "$src")" | owning_packages
        tools/deps.sh --list release
    } | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g')"
    [ -n "$packages" ] || fail "the trace $trace names no file of a package"
    mkdir "$work/buildinfo"
    printf 'Source: quobrix\nBuild-Depends: %s\n\nPackage: quobrix-cli\nArchitecture: any\n' \
        "$packages" >"$work/buildinfo/control"
    printf '%s misc optional\n' "$@" >"$work/buildinfo/files"
    # Run where the files list is, which dpkg-genbuildinfo would otherwise
    # lock in the source tree.
    (cd "$work/buildinfo" && dpkg-genbuildinfo --build=any -c"$work/buildinfo/control" \
        -l"$src/debian/changelog" -f"$work/buildinfo/files" -u"$dist" -O) |
        awk -v native="$(dpkg --print-architecture)" '
            /^Installed-Build-Depends:/ { field = 1; print; next }
            field && /^ / {
                if ($1 ~ /:/ && $1 !~ (":" native "$")) next
                sub(/,$/, "")
                if (entry != "") print entry ","
                entry = $0
                next
            }
            field { print entry; field = 0 }
            { print }'
    echo " umask=\"$(umask)\""
}

key=""
certificate=""
signatures=""
while [ $# -gt 0 ]; do
    case "$1" in
    --sign)
        key="${2:-}"
        [ -n "$key" ] || fail "--sign needs a key"
        shift 2
        ;;
    --code-sign)
        [ $# -ge 3 ] || fail "--code-sign needs a certificate and its private key"
        certificate="$(realpath -e "$2")" || fail "no certificate $2"
        private_key="$(realpath -e "$3")" || fail "no private key $3"
        shift 3
        ;;
    --signatures)
        signatures="$(realpath -e "${2:-}")" || fail "--signatures needs a folder"
        shift 2
        ;;
    *) fail "usage: tools/release.sh [--sign KEY] [--code-sign CERT PRIVATE-KEY] [--signatures DIR]" ;;
    esac
done
[ -z "$certificate" ] || [ -z "$signatures" ] || fail "--code-sign or --signatures, not both"
tools/deps.sh --check release || fail "the packages above are missing: nothing was made"
if [ -n "$key" ]; then
    command -v gpg >/dev/null || fail "no gpg to sign with (Debian package gnupg)"
fi
echo "release: cleared from the environment: $QUOBRIX_RELEASE_ENVIRONMENT"
version="$(project_version)"
[ -n "$version" ] || fail "no version in the project() line of CMakeLists.txt"
name="quobrix-$version"
scratch
src="$work/$name"

if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    if [ -n "$(git status --porcelain)" ]; then
        git status --short >&2
        fail "the tree has uncommitted changes or untracked files (above); a release is made from a commit"
    fi
    commit="$(git rev-parse HEAD)"
    # git archive writes the commit into res/commit.txt (.gitattributes).
    mkdir "$src"
    git archive --format=tar "$commit" | tar -xf - -C "$src"
else
    commit="$(cat res/commit.txt)"
    [[ "$commit" =~ ^[0-9a-f]{40}$ ]] ||
        fail "not a git checkout, and res/commit.txt names no commit: '$commit'"
    mkdir "$src"
    tar -cf - --exclude=./build --exclude=./dist . | tar -xf - -C "$src"
fi

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    origin="SOURCE_DATE_EPOCH from the environment"
else
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)"
    origin="debian/changelog's newest entry"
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
    tools/release-build.sh "$src" "$dist" "$version" "$commit" "$certificate" "${private_key:-}" \
    "$signatures"
if [ -n "$certificate$signatures" ]; then
    mapfile -t products < <(release_products "$version" signed)
    # In RFC 2253's form, which every openssl prints alike.
    code="both executables code-signed by $(openssl pkcs7 -in "$dist/Quobrix.exe.sig" \
        -print_certs | openssl x509 -noout -subject -nameopt RFC2253 | sed 's/^subject=//')"
else
    mapfile -t products < <(release_products "$version")
    code="the executables are not code-signed (--code-sign CERT PRIVATE-KEY signs them)"
fi
(cd "$dist" && sha256sum "${products[@]}" >SHA256SUMS)
buildinfo "$work/trace" "${products[@]}" >"$dist/$name.buildinfo"
# The buildinfo last: it holds the others' checksums, and SHA256SUMS covers
# it too, so that its packages and environment are the publisher's.
(cd "$dist" && sha256sum "$name.buildinfo" >>SHA256SUMS)

if [ -n "$key" ]; then
    gpg --batch --yes --local-user "$key" --armor --detach-sign \
        --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
    signed="signed by $key"
else
    signed="unsigned: SHA256SUMS has no signature (tools/release.sh --sign KEY makes one)"
fi
# dist/ is the tree's owner's, so that the publisher signs SHA256SUMS as
# themselves after a release made as root in a clean root.
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u .)" -ne 0 ]; then chown -R "$(stat -c %u:%g .)" "$dist"; fi
echo "release: $code"
echo "release: in dist/, $signed:"
(cd "$dist" && stat -c '  %n (%s bytes)' -- *)
