#!/usr/bin/env bash
# Makes the Debian package of quobrix-cli from what `cmake --install` of the
# cli tree put under ROOT with the prefix /usr: the program and its manual
# page. Adds the documentation Debian asks for and the control files, and
# writes OUT_DIR/quobrix-cli_VERSION_ARCH.deb.
#   SOURCE_DATE_EPOCH=... tools/debian/make-deb.sh VERSION ROOT OUT_DIR
# The package's bytes depend only on those files, the version, the changelog
# and SOURCE_DATE_EPOCH: every file carries that time, root owns them, and
# dpkg-deb puts the names in order and the time in the archive.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
version="$1"
root="$2"
out="$3"
: "${SOURCE_DATE_EPOCH:?make-deb.sh: SOURCE_DATE_EPOCH must be set}"
package=quobrix-cli
maintainer="The Quobrix authors <maintainers@quobrix.example>"
doc="$root/usr/share/doc/$package"
man="$root/usr/share/man/man1/$package.1"

fail() {
    echo "make-deb: $*" >&2
    exit 1
}

# CHANGELOG.md's versions as Debian changelog entries, newest first: each
# item of a section as one "*" item wrapped to 80 columns. The newest entry
# has the release's time stamp, older ones the day their section gives.
debian_changelog() {
    awk -v package="$package" -v maintainer="$maintainer" -v release="$SOURCE_DATE_EPOCH" '
        function flush() {
            if (item == "") return
            n = split(item, words, " ")
            line = "  *"
            for (i = 1; i <= n; i++) {
                if (length(line) + 1 + length(words[i]) > 80) { print line; line = "   " }
                line = line " " words[i]
            }
            print line
            item = ""
        }
        function close_entry(  stamp, command) {
            if (version == "") return
            flush()
            command = "date -R -u -d " (++entries == 1 ? "@" release : date)
            command | getline stamp
            close(command)
            printf "\n -- %s  %s\n", maintainer, stamp
        }
        /^## \[/ {
            close_entry()
            if (version != "") print ""
            version = $2; gsub(/[][]/, "", version); date = $4
            printf "%s (%s) unstable; urgency=medium\n\n", package, version
            next
        }
        version == "" || /^### / || /^$/ { flush(); next }
        /^- / { flush(); item = substr($0, 3); next }
        { item = item " " $0 }
        END { close_entry() }'
}

# The copyright file: where the program comes from, and its licence as
# LICENSE gives it.
debian_copyright() {
    printf 'quobrix-cli is the console program of Quobrix, built from its source\n'
    printf 'archive (quobrix-%s.tar.gz) by tools/release.sh.\n\n' "$version"
    cat "$top/LICENSE"
}

[ -x "$root/usr/bin/$package" ] ||
    fail "no $root/usr/bin/$package: cmake --install of the cli tree put no program there"
[ -f "$man" ] || fail "no manual page $man in the installed tree"

# As Debian's own packages strip: no compiler notes either.
strip --remove-section=.comment "$root/usr/bin/$package"
# Manual pages and changelogs go compressed, without a name or time in the
# gzip header.
gzip -9nf "$man"
mkdir -p "$doc"
debian_changelog <"$top/CHANGELOG.md" | gzip -9n >"$doc/changelog.gz"
debian_copyright >"$doc/copyright"

# Installed-Size as dpkg-gencontrol counts it: KiB per file, rounded up,
# and one per directory, so that it does not depend on the file system.
installed_size="$(find "$root" -type f -printf '%s\n' -o -type d -printf '1024\n' |
    awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')"
# The shared libraries the program needs, with the versions of their
# symbols it uses, as Debian's own packages declare them.
shlibs="$(mktemp -d)"
trap 'rm -rf "$shlibs"' EXIT
mkdir "$shlibs/debian" "$root/DEBIAN"
printf 'Source: quobrix\n\nPackage: %s\nArchitecture: any\n' "$package" >"$shlibs/debian/control"
depends="$(cd "$shlibs" && dpkg-shlibdeps -O "$root/usr/bin/$package" | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || fail "dpkg-shlibdeps found no shared library for $package"

sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$(dpkg --print-architecture)/" \
    -e "s/@MAINTAINER@/$maintainer/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
    -e "s/@DEPENDS@/$depends/" "$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

# Whatever the umask was: directories and the program 755, the rest 644.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/$package"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
deb="$out/${package}_${version}_$(dpkg --print-architecture).deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
