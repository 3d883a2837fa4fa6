#!/usr/bin/env bash
# Writes the build information of a release to standard output, as
# dpkg-genbuildinfo writes it (deb-buildinfo(5)): the checksums of every
# PRODUCT in DIST, and as Installed-Build-Depends every package that owns a
# program or file the build opened (TRACE, from strace), every package that
# tools/deps.sh release names, the essential ones and build-essential, with
# all their dependencies of this architecture; so that a system with just
# those packages makes the release again, offline. The umask, which is no
# variable, ends the Environment field.
#   tools/buildinfo.sh SRC TRACE DIST PRODUCT...
set -euo pipefail
src="$1"
trace="$2"
dist="$3"
shift 3
source "$(dirname "$0")/lib/build.sh"
source tools/lib/trace.sh
scratch

# Drops from Installed-Build-Depends the instances of other architectures
# (libc6:i386 beside libc6 where i386 is enabled for Wine): installed, but
# not what the build used.
drop_foreign() {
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
}

packages="$({
    traced_files "$trace" "$(dirname "$src")" | owning_packages
    tools/deps.sh --list release
} | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g')"
[ -n "$packages" ] || fail "the trace $trace names no file of a package"
printf 'Source: quobrix\nBuild-Depends: %s\n\nPackage: quobrix-cli\nArchitecture: any\n' \
    "$packages" >"$work/control"
printf '%s misc optional\n' "$@" >"$work/files"
# Run where the files list is, which dpkg-genbuildinfo would otherwise lock
# in the source tree.
(cd "$work" && dpkg-genbuildinfo --build=any -c"$work/control" -l"$src/debian/changelog" \
    -f"$work/files" -u"$dist" -O) | drop_foreign
echo " umask=\"$(umask)\""
