#!/usr/bin/env bash
# The notices of what the programs of a Ninja build tree are made of, taken
# from what their builds really used: the objects and archive members that
# the linker's map of each program names (the C runtime, the compiler's
# runtime libraries) and the headers that the tree's objects were compiled
# from (such as fast_float's), as Ninja recorded them, and the files
# outside the tree that its custom commands read (unicode-data's
# UnicodeData.txt, compiled into a table). Each such file of a
# Debian package brings that package's copyright file, once per source
# package. Files of the checkout itself bring nothing: LICENSE is ours.
#   tools/notices.sh --packages TREE PROGRAM...   the packages, one a line
#   tools/notices.sh TREE PROGRAM...              the notices, as text
# A PROGRAM is its file in TREE (Quobrix.exe, quobrix-cli); its map is
# TREE/PROGRAM.map without the .exe.
set -euo pipefail
mode=text
if [ "${1:-}" = --packages ]; then
    mode=packages
    shift
fi
tree="$(realpath "${1:?usage: tools/notices.sh [--packages] TREE PROGRAM...}")"
shift
source "$(dirname "$0")/lib/build.sh"
source tools/lib/trace.sh
checkout="$(pwd -P)"

packages="$({
    for program in "$@"; do
        map="$tree/${program%.exe}.map"
        [ -f "$map" ] || fail "no linker map $map"
        map_files "$map"
        # shellcheck disable=SC2046 # one object a word
        ninja -C "$tree" -t deps $(ninja -C "$tree" -t inputs "$program" | grep '\.o\(bj\)\?$') |
            sed -n 's/^    \(\/.*\)/\1/p'
        # The data that custom commands made code of, such as
        # unicode-data's names of characters: inputs outside the tree.
        ninja -C "$tree" -t inputs "$program" | grep '^/'
    done | LC_ALL=C sort -u | while IFS= read -r path; do realpath -e "$path"; done |
        grep -v "^$checkout/" || true
} | owning_packages)"
[ -n "$packages" ] || fail "the builds of $* in $tree used no file of a Debian package"
if [ "$mode" = packages ]; then
    printf '%s\n' "$packages"
    exit 0
fi

# One notice per source package: its binary packages share the copyright
# file.
echo "Notices of the software that $(sed 's/ /, /g' <<<"$*") are built with"
echo
echo "These programs contain code of the Debian packages named below, which"
echo "the build compiled in or linked statically. Each notice is the package's"
echo "copyright file as Debian ships it."
while read -r source binaries; do
    first="${binaries%% *}"
    echo
    echo "========================================================================"
    echo "$source: $(sed 's/ /, /g' <<<"$binaries") $(dpkg-query -W -f='${Version}' "$first")"
    echo "========================================================================"
    echo
    cat "/usr/share/doc/$first/copyright"
done < <(xargs dpkg-query -W -f='${source:Package} ${Package}\n' <<<"$packages" |
    LC_ALL=C sort -u | awk '$1 != last { if (line) print line; line = $1; last = $1 }
        { line = line " " $2 } END { print line }')
