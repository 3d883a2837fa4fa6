#!/usr/bin/env bash
# Rebuilds a release from its source tarball alone and compares: DIR holds
# the released files, SHA256SUMS and the buildinfo that SHA256SUMS lists,
# whose SOURCE_DATE_EPOCH the rebuild takes. With --key KEY, SHA256SUMS.asc
# must be a good signature of SHA256SUMS by that key: its fingerprint, or a
# name that exactly one key of the user's keyring answers to; without it the
# script says that the hashes are unchecked. Then every file must match
# SHA256SUMS. The tarball's code is the download's, not ours: it is unpacked
# and its own tools/release.sh makes the release again in a sandbox
# (bubblewrap), with no network, no process or file of the host but the
# system's own programs and a scratch folder, everything read-only but that
# scratch, as another user (nobody, when run as root), attaching the
# executables' code signatures when DIR has them (and naming the
# certificate that made them). Every file that SHA256SUMS lists is then
# either identical or named with where it differs: the first differing
# byte, and for an archive the members that differ. Last it names what the
# buildinfo records that the rebuild did not reproduce: packages at other
# versions, and variables of the environment.
# With --root, after the signature and the hashes, the sandbox's system is
# a clean root of the buildinfo's Debian release (tools/debian-root.sh, as
# root), with the buildinfo's packages at their versions where the archive
# still has them; the packages that it had to take at another version are
# named.
#   tools/verify-release.sh [--key KEY] [--root] DIR
# Exits 0 when every file is identical, 1 otherwise. Needs what tools/deps.sh
# release installs, and no network; with --root, the archive's network.
set -euo pipefail
key="" in_root=no
while [ $# -gt 1 ]; do
    case "$1" in
    --key) key="${2:?--key needs a key}" && shift 2 ;;
    --root) in_root=yes && shift ;;
    *) break ;;
    esac
done
dir="$(realpath "${1:?usage: tools/verify-release.sh [--key KEY] [--root] DIR}")"
source "$(dirname "$0")/lib/build.sh"
scratch

tools/deps.sh --check release || fail "the packages above are missing: nothing was verified"
[ -f "$dir/SHA256SUMS" ] || fail "no SHA256SUMS in $dir"
if [ -n "$key" ]; then
    [ -f "$dir/SHA256SUMS.asc" ] || fail "no SHA256SUMS.asc in $dir: the release is not signed"
    # The primary keys that KEY names: a name may answer to keys of
    # several people, a fingerprint to one.
    wanted="$(gpg --batch --list-keys --with-colons -- "$key" 2>/dev/null |
        awk -F: '$1 == "pub" { pub = 1; next } pub && $1 == "fpr" { print $10; pub = 0 }')"
    case "$(grep -c . <<<"$wanted")" in
    0) fail "no key of your keyring answers to '$key'" ;;
    1) ;;
    *) fail "'$key' names $(grep -c . <<<"$wanted") keys of your keyring: give the publisher's fingerprint" ;;
    esac
    gpg --batch --quiet --status-fd 3 --verify "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS" \
        3>"$work/gpg.status" 2>"$work/gpg.log" || {
        cat "$work/gpg.log" >&2
        fail "SHA256SUMS.asc is not a good signature of SHA256SUMS"
    }
    # VALIDSIG's last field is the fingerprint of the signer's primary key.
    signer="$(awk '$2 == "VALIDSIG" { print $NF }' "$work/gpg.status")"
    [ "$signer" = "$wanted" ] || fail "SHA256SUMS.asc is signed by $signer, which is not the key '$key' ($wanted)"
    echo "verify-release: SHA256SUMS is signed by $key ($signer)"
elif [ -f "$dir/SHA256SUMS.asc" ]; then
    echo "verify-release: SHA256SUMS.asc not checked: no --key names the publisher's key"
else
    echo "verify-release: SHA256SUMS has no signature: the hashes are only as good as where they came from"
fi
listed="$(cut -d' ' -f3 "$dir/SHA256SUMS")"
(cd "$dir" && sha256sum --quiet -c SHA256SUMS) ||
    fail "the files of $dir do not match its SHA256SUMS: a damaged or other download"
tarball="$(grep -x 'quobrix-[0-9.]*\.tar\.gz' <<<"$listed")" || fail "SHA256SUMS names no source tarball"
name="${tarball%.tar.gz}"
buildinfo="$dir/$name.buildinfo"
if [ -f "$buildinfo" ]; then
    grep -qxF "$name.buildinfo" <<<"$listed" ||
        fail "SHA256SUMS does not list $name.buildinfo: nothing covers what it records"
    SOURCE_DATE_EPOCH="$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$buildinfo")"
    [ -n "$SOURCE_DATE_EPOCH" ] || fail "$buildinfo has no SOURCE_DATE_EPOCH"
    export SOURCE_DATE_EPOCH
fi

# The system the sandbox runs: this machine's, or a clean root's.
system=/
if [ "$in_root" = yes ]; then
    [ -f "$buildinfo" ] || fail "--root needs the buildinfo, to know the Debian release and its packages"
    debian="$(sed -n 's/^ base-files (= \([0-9]*\)[.].*/\1/p' "$buildinfo")"
    [ -n "$debian" ] || fail "the buildinfo names no base-files, so no Debian release"
    sed -n '/^Installed-Build-Depends:/,/^[A-Z]/s/^ \([^ :]*\)\(:[a-z0-9]*\)\? (= \([^)]*\)).*/\1=\3/p' \
        "$buildinfo" >"$work/versions"
    system="$(mktemp -d /var/tmp/quobrix-verify.XXXXXX)"
    # The sandbox runs as nobody, who must reach the root's files.
    chmod 755 "$system"
    trap 'rm -rf --one-file-system "$work" "$system"' EXIT
    echo "verify-release: rebuilding in a clean root of Debian $debian"
    tools/debian-root.sh --groups release --versions "$work/versions" --make "$system" "$debian"
fi

# The code signatures: the rebuild attaches them to its executables.
mkdir -m 755 "$work/download"
chmod 755 "$work"
cp "$dir/$tarball" "$work/download/"
options=()
if [ -f "$dir/Quobrix.exe.sig" ]; then
    options=(--signatures /download)
    for sig in Quobrix.exe.sig quobrix-cli.exe.sig; do
        cp "$dir/$sig" "$work/download/"
        echo "verify-release: ${sig%.sig} is code-signed by" \
            "$(openssl pkcs7 -in "$dir/$sig" -print_certs |
                openssl x509 -noout -subject -issuer -nameopt RFC2253 -fingerprint -sha256 | paste -sd';' | sed 's/;/; /g')"
    done
fi
chmod 644 "$work/download/"*

# Runs COMMAND in the sandbox: SYSTEM's programs, libraries, settings and
# package database read-only; /download read-only; /build, the scratch
# folder, the only place it can write; its own process, network, IPC and
# user namespaces, a /proc of its own processes and no capabilities. As
# root, the sandbox runs as nobody, so that even a way out of it would be
# no one's; as another user, as that user mapped to nobody within it.
#   sandboxed SYSTEM SCRATCH COMMAND...
sandboxed() {
    local system="$1" scratch="$2" dir mounts=() user=()
    shift 2
    for dir in usr etc var/lib/dpkg; do mounts+=(--ro-bind "$system/$dir" "/$dir"); done
    for dir in bin sbin lib lib32 lib64 libx32; do
        if [ -L "$system/$dir" ]; then
            mounts+=(--symlink "$(readlink "$system/$dir")" "/$dir")
        elif [ -d "$system/$dir" ]; then
            mounts+=(--ro-bind "$system/$dir" "/$dir")
        fi
    done
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody:nogroup "$scratch"
        user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --)
    fi
    local environment=(--setenv PATH /usr/sbin:/usr/bin:/sbin:/bin --setenv HOME /build/home
        --setenv TMPDIR /build/tmp --setenv SOURCE_DATE_EPOCH "${SOURCE_DATE_EPOCH:-}")
    for v in TZ LANG LANGUAGE CMAKE_BUILD_PARALLEL_LEVEL $(compgen -v LC_); do
        if [ -n "${!v+set}" ]; then environment+=(--setenv "$v" "${!v}"); fi
    done
    [ -n "${SOURCE_DATE_EPOCH:-}" ] || environment+=(--unsetenv SOURCE_DATE_EPOCH)
    "${user[@]}" bwrap "${mounts[@]}" --dev /dev --proc /proc --tmpfs /tmp \
        --bind "$scratch" /build --ro-bind "$work/download" /download --chdir /build \
        --unshare-all --unshare-user --uid 65534 --gid 65534 --hostname sandbox \
        --new-session --die-with-parent --cap-drop ALL --clearenv "${environment[@]}" -- "$@"
}

mkdir -p "$work/build/home" "$work/build/tmp"
echo "verify-release: rebuilding from $tarball in a sandbox"
sandboxed "$system" "$work/build" /bin/bash -c \
    'tar --no-same-owner -xzf "/download/$1" && cd "${1%.tar.gz}" && shift && exec tools/release.sh "$@"' \
    sh "$tarball" "${options[@]}" >"$work/release.log" 2>&1 || {
    cat "$work/release.log" >&2
    fail "the release of the unpacked tarball failed"
}
sed -n '/^release: quobrix-\|^release: the signature /p' "$work/release.log"
rebuilt_dist="$work/build/$name/dist"

# Unpacks an archive into a folder, so that its members can be compared.
unpack() {
    mkdir -p "$2"
    case "$1" in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar --no-same-owner -xzf "$1" -C "$2" ;;
    *.deb) dpkg-deb -R "$1" "$2" ;;
    esac
}

# The offset of the first byte at which two files differ, counted from 1;
# one past the shorter when it is the other's beginning.
first_difference() {
    local at sizes
    at="$( (cmp -l "$1" "$2" 2>/dev/null || true) | head -1 | awk '{ print $1 }')"
    sizes="$(stat -c %s "$1" "$2" | sort -n | head -1)"
    echo "${at:-$((sizes + 1))}"
}

# The buildinfo differs from build to build (its date, the kernel): it is
# compared field by field below.
status=0
for f in $(grep -vxF "$name.buildinfo" <<<"$listed"); do
    rebuilt="$rebuilt_dist/$f"
    if [ ! -f "$rebuilt" ]; then
        echo "  $f: not made by the rebuild"
        status=1
    elif cmp -s "$dir/$f" "$rebuilt"; then
        echo "  $f: identical ($(stat -c %s "$rebuilt") bytes)"
    else
        echo "  $f: differs from byte $(first_difference "$dir/$f" "$rebuilt") on" \
            "(released $(stat -c %s "$dir/$f"), rebuilt $(stat -c %s "$rebuilt") bytes)"
        if ! unpack "$dir/$f" "$work/released/$f" >/dev/null 2>&1; then
            echo "    the released $f does not unpack"
        elif unpack "$rebuilt" "$work/rebuilt/$f"; then
            LC_ALL=C diff -rq "$work/released/$f" "$work/rebuilt/$f" | sed "s#$work/##g; s/^/    /" || true
        fi
        status=1
    fi
done

# What the buildinfo records and the rebuild did not reproduce.
if [ -f "$buildinfo" ]; then
    again="$rebuilt_dist/$name.buildinfo"
    field() { sed -n "/^$1:/,/^[A-Z]/s/^ \(.*[^,]\),\?$/\1/p" "$2" | LC_ALL=C sort; }
    others="$(LC_ALL=C comm -23 <(field Installed-Build-Depends "$buildinfo") \
        <(field Installed-Build-Depends "$again"))"
    if [ -n "$others" ]; then
        echo "verify-release: the rebuild had these packages of the buildinfo at another version or not at all:"
        while read -r p _; do
            version_in() { sed -n "s/^ $p (= \([^)]*\)).*/\1/p" "$1" | grep . || echo none; }
            echo "    $p: $(version_in "$buildinfo"), rebuilt with $(version_in "$again")"
        done <<<"$others"
    fi
    unset_vars="$(LC_ALL=C comm -23 <(field Environment "$buildinfo" | grep -v '^LC_\|^LANG') \
        <(field Environment "$again"))"
    if [ -n "$unset_vars" ]; then
        echo "verify-release: the buildinfo's environment has what the rebuild did not set:"
        sed 's/^/    /' <<<"$unset_vars"
    fi
fi
exit "$status"
