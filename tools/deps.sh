#!/usr/bin/env bash
# Installs the Debian packages that the named builds need, when missing.
#   tools/deps.sh host       native build and unit tests (MPFR for the reference arithmetic),
#                            the console test and the manual's lint
#   tools/deps.sh win32      cross builds (g++ and clang), Wine, virtual display, screenshots,
#                            locales and fonts, release zip
#   tools/deps.sh release    what tools/release.sh builds with: the Windows programs, the
#                            Debian package of quobrix-cli, the trace of the build, the
#                            code signatures; and what tools/verify-release.sh compares with
#   tools/deps.sh release-check
#                            the release's check: lintian, a throwaway signing key, the
#                            German and Turkish locales
#   tools/deps.sh extra      reference arithmetic, fuzzing, benchmarks and the peers of quobrix-cli
#   tools/deps.sh cross      Debian's cross compilers and qemu-user: quobrix-cli built and run
#                            for every architecture that Debian builds
#   tools/deps.sh root       what tools/debian-root.sh makes a clean root with (the release
#                            check's)
#   tools/deps.sh test       every group above: what the test command needs, installed at its
#                            start in one step
#   tools/deps.sh --check GROUP...
#                            installs nothing: names what is missing and exits 1
#   tools/deps.sh --list GROUP...
#                            prints the groups' packages, one a line
#   tools/deps.sh --locales GROUP...
#                            prints the locales they generate, one a line
#   tools/deps.sh --groups   prints the names of the groups but test, one a line
set -euo pipefail

# Every group but test, which is all of them; a group is known only here.
known=(host win32 release release-check extra cross root)

mode=install
case "${1:-}" in
--check | --list | --locales)
    mode="${1#--}"
    shift
    ;;
--groups)
    printf '%s\n' "${known[@]}"
    exit 0
    ;;
esac
packages=()
locales=()
i386=no
groups=()
for group in "$@"; do
    if [ "$group" = test ]; then
        groups+=("${known[@]}")
    elif printf '%s\n' "${known[@]}" | grep -qxF -- "$group"; then
        groups+=("$group")
    else
        echo "deps.sh: unknown group '$group'" >&2
        exit 2
    fi
done
for group in "${groups[@]}"; do
    case "$group" in
    host)
        # python3: the terminal test of quobrix-cli; mandoc and groff-base
        # lint its manual page.
        # libfast-float-dev: quobrix-cli's decimal conversion, and
        # unicode-data its names of characters, for every build.
        packages+=(cmake ninja-build g++ googletest libgtest-dev clang-format libmpfr-dev
            libgmp-dev python3 mandoc groff-base libfast-float-dev unicode-data)
        ;;
    win32)
        # locales: the Japanese and Russian settings of the end-to-end
        # tests; the IPA font draws Japanese and Latin text in screenshots.
        # openbox, xdotool and x11-utils: the setting with a window manager.
        packages+=(cmake ninja-build g++-mingw-w64-i686 clang googletest wine wine32:i386 xvfb
            openbox xdotool x11-utils x11-apps imagemagick locales fonts-ipafont-gothic zip unzip
            libfast-float-dev unicode-data)
        i386=yes
        ;;
    release)
        # strace: the build is traced to name the packages it used;
        # osslsigncode and openssl sign the executables or attach their
        # signatures; unzip compares a zip's members in verify-release.sh, and
        # bubblewrap is the sandbox it rebuilds a download in.
        packages+=(cmake ninja-build g++-mingw-w64-i686 imagemagick zip g++ dpkg-dev debhelper
            libfast-float-dev unicode-data strace osslsigncode openssl unzip bubblewrap)
        ;;
    release-check)
        packages+=(lintian unzip gnupg locales)
        locales+=(de_DE.UTF-8 tr_TR.UTF-8)
        ;;
    # gawk and numpy: peers of quobrix-cli in its benchmark (mawk is
    # always there).
    extra) packages+=(libmpfr-dev libgmp-dev clang libclang-rt-dev libbenchmark-dev time gawk
        python3-numpy) ;;
    # Each cross compiler brings its C library and C++ library for the
    # target; qemu-user runs what they build.
    cross) packages+=(cmake ninja-build g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
        g++-powerpc64le-linux-gnu g++-riscv64-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu
        qemu-user libfast-float-dev unicode-data) ;;
    root) packages+=(debootstrap) ;;
    esac
done

if [ "$mode" = list ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi
if [ "$mode" = locales ]; then
    [ ${#locales[@]} -eq 0 ] || printf '%s\n' "${locales[@]}"
    exit 0
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
# Locales as locale -a names them: de_DE.utf8.
missing_locales=()
for l in "${locales[@]}"; do
    grep -qix "${l%.UTF-8}.utf8" <<<"$(locale -a)" || missing_locales+=("$l")
done
if [ "$mode" = check ]; then
    [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0
    [ ${#missing[@]} -eq 0 ] || echo "deps.sh: missing Debian packages: ${missing[*]}" >&2
    [ ${#missing_locales[@]} -eq 0 ] || echo "deps.sh: missing locales: ${missing_locales[*]}" >&2
    echo "deps.sh: tools/deps.sh $* installs them" >&2
    exit 1
fi
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "deps.sh: run as root or install: ${missing[*]}" >&2
        exit 1
    }
    sudo=sudo
fi
# An automatic update often holds dpkg's or apt's lock on a machine that has
# just started. apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout);
# the lock of the package lists it does not wait for, so a command that
# found a lock held is tried again, for as long as apt-get waits.
lock_wait=600
apt_get() {
    local deadline=$((SECONDS + lock_wait)) output status said=no
    while :; do
        status=0
        output="$(DEBIAN_FRONTEND=noninteractive $sudo "$@" 2>&1)" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' <<<"$output" ||
            [ "$SECONDS" -ge "$deadline" ]; then
            break
        fi
        if [ "$said" = no ]; then
            echo "deps.sh: waiting up to $lock_wait s for the package system's lock:" \
                "$(grep -m1 'Could not get lock' <<<"$output")"
            said=yes
        fi
        sleep 2
    done
    [ "$status" -eq 0 ] || printf '%s\n' "$output" >&2
    return "$status"
}
apt_options=(-o "DPkg::Lock::Timeout=$lock_wait" -y -qq)
if [ "$i386" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    apt_get dpkg --add-architecture i386
fi
if [ ${#missing[@]} -gt 0 ]; then
    read -r -a missing <<<"$(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
    echo "Installing missing Debian packages: ${missing[*]}"
    apt_get apt-get "${apt_options[@]}" update
    apt_get apt-get "${apt_options[@]}" install "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
    echo "Generating the locale $l"
    $sudo localedef -i "${l%.UTF-8}" -f UTF-8 "$l"
done
