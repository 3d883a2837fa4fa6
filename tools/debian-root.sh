#!/usr/bin/env bash
# Runs a command of this checkout inside a clean root of a Debian release, as
# a newcomer on that release would run it: a minimal system made by
# debootstrap, the packages of tools/deps.sh's GROUPs installed by that
# script, and the checkout bound in at /src. The root is new for every run
# and removed afterwards; what was downloaded (the minimal system, the
# packages and the package lists) is kept in the cache, so a second run
# downloads nothing new. The root has its own mount and process namespaces:
# its mounts and every process started in it end with the command, however
# it ends.
#   tools/debian-root.sh [--groups "GROUP..."] [--versions FILE] [--keep] RELEASE COMMAND...
#   RELEASE    a Debian release by its code name (bookworm, trixie) or
#              number (12, 13)
#   --groups   the package groups to install first (default: test, every group)
#   --versions FILE, of the checkout, a line PACKAGE=VERSION each: those
#              packages installed at those versions after the groups, each
#              that the archive has; the others are named and left as they are
#   --keep     keep the root and print its path, to look into afterwards
#   QUOBRIX_ROOT_CACHE   the cache (default: /var/cache/quobrix-roots)
# The archive is the one this machine's own package sources name. The
# command runs as root in /src with a clean environment (PATH, HOME, TERM,
# CI and LANG=C.UTF-8); its status is the script's.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"

groups=test versions="" keep=no
while [ $# -gt 0 ]; do
    case "$1" in
    --groups) groups="$2" && shift 2 ;;
    --versions) versions="$2" && shift 2 ;;
    --keep) keep=yes && shift ;;
    *) break ;;
    esac
done
[ $# -ge 2 ] || {
    echo "usage: tools/debian-root.sh [--groups \"GROUP...\"] [--versions FILE] [--keep] RELEASE COMMAND..." >&2
    exit 2
}
case "$1" in
12 | bookworm) release=bookworm ;;
13 | trixie) release=trixie ;;
*)
    echo "debian-root: unknown release '$1' (bookworm or 12, trixie or 13)" >&2
    exit 2
    ;;
esac
shift
[ "$(id -u)" -eq 0 ] || fail "needs root, for debootstrap, chroot and the mounts"
tools/deps.sh root

# The first Debian archive of this machine's package sources, in either
# format of sources file.
archive="$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    sed -n 's/^URIs: *//p; s/^deb \+\(\[[^]]*\] \+\)\?\([^ ]*\) .*/\2/p' |
    tr ' ' '\n' | grep -m1 '/debian/\?$' || true)"
[ -n "$archive" ] || fail "this machine's package sources name no Debian archive"

cache="$(realpath -m "${QUOBRIX_ROOT_CACHE:-/var/cache/quobrix-roots}")"
base="$cache/$release.tar"
debs="$cache/$release-archives"
lists="$cache/$release-lists"
mkdir -p "$debs/partial" "$lists/partial"

# The minimal system, made once per release and kept as a tarball.
if [ ! -f "$base" ]; then
    echo "debian-root: making a minimal $release root from $archive (once)"
    new="$(mktemp -d "$cache/$release.new.XXXXXX")"
    quietly debootstrap --variant=minbase --cache-dir="$debs" "$release" "$new/root" "$archive"
    echo "deb $archive $release main" >"$new/root/etc/apt/sources.list"
    tar -C "$new/root" -cf "$base.new" .
    rm -rf "$new"
    mv "$base.new" "$base"
fi

root="$(mktemp -d "/var/tmp/quobrix-$release.XXXXXX")"
inside=""
cleanup() {
    # The namespaces' first process: ending it ends every other one there.
    if [ -n "$inside" ]; then
        kill -KILL "$inside" 2>/dev/null || true
        wait "$inside" 2>/dev/null || true
    fi
    if [ "$keep" = yes ]; then
        echo "debian-root: the root is kept in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/src"

# Everything below runs in namespaces of its own: the mounts are private to
# it and its processes are killed when the command ends.
src="$(pwd)"
command=("$@")
# Inside another clean root, whose / is no mount point of its own, the
# mounts are private already, and unshare cannot make them so again.
propagation=private
mountpoint -q / || propagation=unchanged
unshare --mount --pid --fork --kill-child --propagation "$propagation" bash -euo pipefail -c '
    root="$1" src="$2" debs="$3" lists="$4" groups="$5" versions="$6"
    shift 6
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/dev/shm"
    mount --bind "$src" "$root/src"
    mount --bind "$debs" "$root/var/cache/apt/archives"
    mount --bind "$lists" "$root/var/lib/apt/lists"
    in_root() {
        chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            TERM="${TERM:-dumb}" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@"
    }
    # git refuses a checkout that another user owns; the checkout is the
    # caller'\''s, bound in on purpose.
    in_root sh -c "cd /src && apt-get -qq update && apt-get install -y -qq git >/dev/null &&
        git config --global --add safe.directory /src && tools/deps.sh $groups"
    if [ -n "$versions" ]; then
        in_root sh -c "cd /src && tools/install-versions.sh \"\$1\"" sh "$versions"
    fi
    in_root sh -c "cd /src && exec \"\$@\"" sh "$@"
' debian-root "$root" "$src" "$debs" "$lists" "$groups" "$versions" "${command[@]}" &
# In the background, so that a signal to this script is acted on at once.
inside=$!
status=0
wait "$inside" || status=$?
inside=""
exit "$status"
