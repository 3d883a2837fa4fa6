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
#   tools/debian-root.sh [--groups "GROUP..."] [--versions FILE] [--keep] [--bind-ro DIR] RELEASE COMMAND...
#   tools/debian-root.sh [--groups "GROUP..."] [--versions FILE] --make DIR RELEASE
#   RELEASE    a Debian release by its code name (bookworm, trixie) or
#              number (12, 13)
#   --groups   the package groups to install first (default: test, every group)
#   --versions FILE, a line PACKAGE=VERSION each: those packages installed at
#              those versions after the groups, each that the archive has;
#              the others are named and left as they are
#   --keep     keep the root and print its path, to look into afterwards
#   --bind-ro DIR  show the folder DIR (no blank in its path) to the root
#              at the same path, read-only: keys for a release, say
#   --make DIR make the root in DIR, an empty folder, and leave it there: no
#              command runs, and the checkout is bound in read-only; with
#              --versions, a root made the same way within the day is
#              taken from the cache
#   QUOBRIX_ROOT_CACHE   the cache (default: /var/cache/quobrix-roots)
# The archive is the one this machine's own package sources name, with the
# release's -updates and -security suites (the latter from the security
# archive these sources name, else the main archive's host), and every
# package of the root is upgraded to them: a root has the archive's fixes.
# Runs at once on one machine share the cache: each takes its lock while it
# downloads or installs. The command runs as root in /src with a clean
# environment (PATH, HOME, TERM, CI and LANG=C.UTF-8); its status is the
# script's.
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"

groups=test versions="" keep=no make="" bound=()
while [ $# -gt 0 ]; do
    case "$1" in
    --groups) groups="$2" && shift 2 ;;
    --versions) versions="$(realpath -e "$2")" && shift 2 ;;
    --keep) keep=yes && shift ;;
    --make) make="$(realpath -e "$2")" && shift 2 ;;
    --bind-ro) bound+=("$(realpath -e "$2")") && shift 2 ;;
    *) break ;;
    esac
done
if { [ -z "$make" ] && [ $# -lt 2 ]; } || { [ -n "$make" ] && [ $# -ne 1 ]; }; then
    echo "usage: tools/debian-root.sh [--groups \"GROUP...\"] [--versions FILE] [--keep] [--bind-ro DIR] RELEASE COMMAND..." >&2
    echo "       tools/debian-root.sh [--groups \"GROUP...\"] [--versions FILE] --make DIR RELEASE" >&2
    exit 2
fi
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

# The first Debian archive and security archive of this machine's package
# sources, in either format of sources file.
uris="$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    sed -n 's/^URIs: *//p; s/^deb \+\(\[[^]]*\] \+\)\?\([^ ]*\) .*/\2/p' | tr ' ' '\n' || true)"
archive="$(grep -m1 '/debian/\?$' <<<"$uris" || true)"
[ -n "$archive" ] || fail "this machine's package sources name no Debian archive"
security="$(grep -m1 '/debian-security/\?$' <<<"$uris" || echo "${archive%/debian*}/debian-security")"

cache="$(realpath -m "${QUOBRIX_ROOT_CACHE:-/var/cache/quobrix-roots}")"
base="$cache/$release.tar"
debs="$cache/$release-archives"
lists="$cache/$release-lists"
mkdir -p "$debs/partial" "$lists/partial"
# The cache is shared by the runs on this machine, but apt-get in a root
# never uses it, as apt-get does not wait for the locks of its folders: a
# run holds this lock while it makes the minimal system, while it copies
# the cache's packages and lists into its root, and while it adds what its
# root downloaded to the cache.
lock="$cache/lock"
touch "$lock"

# The minimal system, made once per release and kept as a tarball.
exec 9>"$lock"
flock 9
if [ ! -f "$base" ]; then
    echo "debian-root: making a minimal $release root from $archive (once)"
    new="$(mktemp -d "$cache/$release.new.XXXXXX")"
    quietly debootstrap --variant=minbase --cache-dir="$debs" "$release" "$new/root" "$archive"
    echo "deb $archive $release main" >"$new/root/etc/apt/sources.list"
    tar -C "$new/root" -cf "$base.new" .
    rm -rf "$new"
    mv "$base.new" "$base"
fi
exec 9>&-

if [ -n "$make" ]; then
    [ -z "$(ls -A "$make")" ] || fail "--make needs an empty folder: $make"
    root="$make" keep=yes
    # A root made for a versions file is kept in the cache for a day, one
    # per release: the same packages at the same versions, made again from
    # the same scripts, would be the same root.
    if [ -n "$versions" ]; then
        key="$( (echo "$release $groups" && cat "$versions" tools/deps.sh "$0") | sha256sum | cut -c1-16)"
        made="$cache/$release-made-$key.tar"
        if [ -n "$(find "$made" -mmin -1440 2>/dev/null)" ]; then
            echo "debian-root: the root of these packages, made within the day, from the cache"
            tar -C "$make" -xf "$made"
            exit 0
        fi
    fi
else
    root="$(mktemp -d "/var/tmp/quobrix-$release.XXXXXX")"
fi
inside=""
cleanup() {
    # The namespaces' first process: ending it ends every other one there.
    if [ -n "$inside" ]; then
        kill -KILL "$inside" 2>/dev/null || true
        wait "$inside" 2>/dev/null || true
    fi
    if [ "$keep" = yes ]; then
        [ -n "$make" ] || echo "debian-root: the root is kept in $root"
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
printf 'deb %s %s main\n' "$archive" "$release" "$archive" "$release-updates" "$security" "$release-security" \
    >"$root/etc/apt/sources.list"
if [ -n "$versions" ]; then cp "$versions" "$root/root/versions"; fi
# Run in the root, as root, on its own copy of the cache: the archive's
# fixes, the packages of the groups, and then those of the versions file at
# their versions, each that the archive has (downgrading where needed), in
# one step; the others are named. git refuses a checkout that another user
# owns; the checkout is the caller's, bound in on purpose.
cat >"$root/root/setup.sh" <<'SETUP'
cd /src
apt-get -qq update
apt-get -qq -y dist-upgrade >/dev/null
apt-get -qq -y install git >/dev/null
git config --global --add safe.directory /src
tools/deps.sh $1
[ -f /root/versions ] || exit 0
LC_ALL=C sort -u /root/versions >/root/wanted
# shellcheck disable=SC2046 # one package a word
apt-cache madison $(sed 's/=.*//' /root/wanted) 2>/dev/null |
    awk -F ' *[|] *' '{ sub(/^ */, "", $1); print $1 "=" $2 }' | LC_ALL=C sort -u >/root/available
LC_ALL=C comm -23 /root/wanted /root/available | sed 's/^/debian-root: not in the archive: /'
LC_ALL=C comm -12 /root/wanted /root/available >/root/install
[ -s /root/install ] || exit 0
# shellcheck disable=SC2046 # one package a word
apt-get install -y -qq --allow-downgrades --no-install-recommends $(cat /root/install) >/dev/null
SETUP

# Everything below runs in namespaces of its own: the mounts are private to
# it and its processes are killed when the command ends.
src="$(pwd)"
# Inside another clean root, whose / is no mount point of its own, the
# mounts are private already, and unshare cannot make them so again.
propagation=private
mountpoint -q / || propagation=unchanged
unshare --mount --pid --fork --kill-child --propagation "$propagation" bash -euo pipefail -c '
    root="$1" src="$2" debs="$3" lists="$4" groups="$5" lock="$6" make="$7" bound="$8"
    shift 8
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/dev/shm"
    mount --bind "$src" "$root/src"
    if [ -n "$make" ]; then mount -o remount,bind,ro "$root/src"; fi
    for dir in $bound; do
        mkdir -p "$root$dir"
        mount --bind "$dir" "$root$dir"
        mount -o remount,bind,ro "$root$dir"
    done
    in_root() {
        chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            TERM="${TERM:-dumb}" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@"
    }
    # The packages as hard links where the root is on the cache'\''s file
    # system; the package names carry their versions, so a file of either
    # is never rewritten.
    archives="$root/var/cache/apt/archives"
    exchange() {
        exec 9>"$lock"
        flock 9
        find "$1" -maxdepth 1 -name "*.deb" -exec cp -n -l -t "$2" {} + 2>/dev/null ||
            find "$1" -maxdepth 1 -name "*.deb" -exec cp -n -t "$2" {} +
        cp -a -u "$3/." "$4/"
        exec 9>&-
    }
    exchange "$debs" "$archives" "$lists" "$root/var/lib/apt/lists"
    in_root sh -eu /root/setup.sh "$groups"
    exchange "$archives" "$debs" "$root/var/lib/apt/lists" "$lists"
    [ -z "$make" ] || exit 0
    # The command runs in the root as its mount namespace'\''s own root,
    # not in a chroot: the kernel makes no user namespace for a chrooted
    # process, and the verifier'\''s sandbox is one.
    mount --rbind "$root" "$root"
    mkdir -p "$root/.host"
    cd "$root"
    pivot_root . .host
    umount -l /.host
    rmdir /.host
    cd /src
    /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        TERM="${TERM:-dumb}" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@"
' debian-root "$root" "$src" "$debs" "$lists" "$groups" "$lock" "$make" "${bound[*]}" "$@" &
# In the background, so that a signal to this script is acted on at once.
inside=$!
status=0
wait "$inside" || status=$?
inside=""
if [ "$status" -eq 0 ] && [ -n "${made:-}" ]; then
    tar -C "$root" --exclude=./var/cache/apt/archives --exclude=./var/lib/apt/lists -cf "$made.$$" .
    (
        flock 9
        rm -f "$cache/$release"-made-*.tar
        mv "$made.$$" "$made"
    ) 9>"$lock"
fi
exit "$status"
