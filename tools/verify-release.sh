#!/usr/bin/env bash
# Rebuilds a release from its source tarball alone and compares: DIR holds
# the released files and SHA256SUMS, and the buildinfo when there is one,
# whose SOURCE_DATE_EPOCH the rebuild takes. With --key KEY, SHA256SUMS.asc
# must be a good signature of SHA256SUMS by that key (anything gpg takes to
# name a key of the user's keyring); without it the script says that the
# hashes are unchecked. The tarball is unpacked into a fresh folder without
# git, where its own tools/release.sh makes the release again, attaching
# the executables' code signatures when DIR has them (and naming the
# certificate that made them); every file that SHA256SUMS lists is then
# either identical or named with where it differs: the first differing
# byte, and for an archive the members that differ. Last it names what the
# buildinfo records that the rebuild did not reproduce: packages at other
# versions, and variables of the environment.
# With --root, after the signature and the hashes, the rest runs in a clean
# root of the buildinfo's Debian release (tools/debian-root.sh, as root),
# with the buildinfo's packages at their versions where the archive still
# has them; the packages that it had to take at another version are named.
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
    gpg --batch --quiet --status-fd 3 --verify "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS" \
        3>"$work/gpg.status" 2>"$work/gpg.log" || {
        cat "$work/gpg.log" >&2
        fail "SHA256SUMS.asc is not a good signature of SHA256SUMS"
    }
    signer="$(sed -n 's/^\[GNUPG:\] VALIDSIG \([0-9A-F]*\) .*/\1/p' "$work/gpg.status")"
    gpg --batch --list-keys --with-colons "$key" 2>/dev/null | grep -q "^fpr:*$signer:" ||
        fail "SHA256SUMS.asc is signed by $signer, which is not the key '$key'"
    echo "verify-release: SHA256SUMS is signed by $key ($signer)"
elif [ -f "$dir/SHA256SUMS.asc" ]; then
    echo "verify-release: SHA256SUMS.asc not checked: no --key names the publisher's key"
else
    echo "verify-release: SHA256SUMS has no signature: the hashes are only as good as where they came from"
fi
(cd "$dir" && sha256sum --quiet -c SHA256SUMS) ||
    fail "the files of $dir do not match its SHA256SUMS: a damaged or other download"
tarball="$(cut -d' ' -f3 "$dir/SHA256SUMS" | grep '^quobrix-[0-9.]*\.tar\.gz$')" ||
    fail "SHA256SUMS names no source tarball"
buildinfo="$dir/${tarball%.tar.gz}.buildinfo"
if [ -f "$buildinfo" ]; then
    SOURCE_DATE_EPOCH="$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$buildinfo")"
    [ -n "$SOURCE_DATE_EPOCH" ] || fail "$buildinfo has no SOURCE_DATE_EPOCH"
    export SOURCE_DATE_EPOCH
fi

# In the clean root, the files are in a folder of the checkout, which the
# root sees at /src.
if [ "$in_root" = yes ]; then
    [ -f "$buildinfo" ] || fail "--root needs the buildinfo, to know the Debian release and its packages"
    debian="$(sed -n 's/^ base-files (= \([0-9]*\)[.].*/\1/p' "$buildinfo")"
    [ -n "$debian" ] || fail "the buildinfo names no base-files, so no Debian release"
    mkdir -p build
    stage="$(mktemp -d "$(pwd)/build/verify-root.XXXXXX")"
    trap 'rm -rf "$work" "$stage"' EXIT
    mkdir "$stage/files"
    cp "$buildinfo" "$stage/files/"
    if [ -f "$dir/SHA256SUMS.asc" ]; then cp "$dir/SHA256SUMS.asc" "$stage/files/"; fi
    (cd "$dir" && cp SHA256SUMS $(cut -d' ' -f3 SHA256SUMS) "$stage/files/")
    sed -n '/^Installed-Build-Depends:/,/^[A-Z]/s/^ \([^ :]*\)\(:[a-z0-9]*\)\? (= \([^)]*\)).*/\1=\3/p' \
        "$buildinfo" >"$stage/versions"
    echo "verify-release: rebuilding in a clean root of Debian $debian"
    relative="${stage#"$(pwd)/"}"
    status=0
    tools/debian-root.sh --groups release --versions "$relative/versions" "$debian" \
        tools/verify-release.sh "/src/$relative/files" || status=$?
    exit "$status"
fi

# The code signatures: the rebuild attaches them to its executables.
options=()
if [ -f "$dir/Quobrix.exe.sig" ]; then
    options=(--signatures "$dir")
    for sig in Quobrix.exe.sig quobrix-cli.exe.sig; do
        echo "verify-release: ${sig%.sig} is code-signed by" \
            "$(openssl pkcs7 -in "$dir/$sig" -print_certs |
                openssl x509 -noout -subject -issuer -nameopt RFC2253 -fingerprint -sha256 | paste -sd';' | sed 's/;/; /g')"
    done
fi

tar -xzf "$dir/$tarball" -C "$work"
tree="$work/${tarball%.tar.gz}"
echo "verify-release: rebuilding from $tarball in $tree"
"$tree/tools/release.sh" "${options[@]}" >"$work/release.log" 2>&1 || {
    cat "$work/release.log" >&2
    fail "the release of the unpacked tarball failed"
}
sed -n '/^release: quobrix-/p' "$work/release.log"

# Unpacks an archive into a folder, so that its members can be compared.
unpack() {
    mkdir -p "$2"
    case "$1" in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.deb) dpkg-deb -R "$1" "$2" ;;
    esac
}

status=0
for f in $(cut -d' ' -f3 "$dir/SHA256SUMS"); do
    rebuilt="$tree/dist/$f"
    if [ ! -f "$rebuilt" ]; then
        echo "  $f: not made by the rebuild"
        status=1
    elif cmp -s "$dir/$f" "$rebuilt"; then
        echo "  $f: identical ($(stat -c %s "$rebuilt") bytes)"
    else
        first="$( (LC_ALL=C cmp "$dir/$f" "$rebuilt" 2>&1 || true) | sed -n 's/.* byte \([0-9]*\).*/\1/p')"
        echo "  $f: differs from byte ${first:-1 (or one is a prefix of the other)} on" \
            "(released $(stat -c %s "$dir/$f"), rebuilt $(stat -c %s "$rebuilt") bytes)"
        if ! unpack "$dir/$f" "$work/released/$f" >/dev/null 2>&1; then
            echo "    the released $f does not unpack"
        elif unpack "$rebuilt" "$work/rebuilt/$f"; then
            diff -rq "$work/released/$f" "$work/rebuilt/$f" | sed "s#$work/##g; s/^/    /" || true
        fi
        status=1
    fi
done

# What the buildinfo records and the rebuild did not reproduce.
if [ -f "$buildinfo" ]; then
    again="$tree/dist/$(basename "$buildinfo")"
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
