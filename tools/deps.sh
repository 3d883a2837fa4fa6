#!/usr/bin/env bash
# Installs the Debian packages that the named builds need, when missing.
#   tools/deps.sh host       native build and unit tests (MPFR for the reference arithmetic),
#                            the console test and the manual's lint
#   tools/deps.sh win32      cross builds (g++ and clang), Wine, virtual display, screenshots,
#                            locales and fonts, release zip
#   tools/deps.sh release    Debian package of quobrix-cli and its lintian check
#   tools/deps.sh extra      reference arithmetic, fuzzing, benchmarks and the peers of quobrix-cli
set -euo pipefail

packages=()
i386=no
for group in "$@"; do
    case "$group" in
    host)
        # python3: the terminal test of quobrix-cli; mandoc and groff-base
        # lint its manual page.
        # libfast-float-dev: quobrix-cli's decimal conversion, for every build.
        packages+=(cmake ninja-build g++ googletest libgtest-dev clang-format libmpfr-dev
            libgmp-dev python3 mandoc groff-base libfast-float-dev)
        ;;
    win32)
        # locales: the Japanese and Russian settings of the end-to-end
        # tests; the IPA font draws Japanese and Latin text in screenshots.
        packages+=(cmake ninja-build g++-mingw-w64-i686 clang googletest wine wine32:i386 xvfb
            x11-apps imagemagick locales fonts-ipafont-gothic zip unzip libfast-float-dev)
        i386=yes
        ;;
    release) packages+=(dpkg-dev lintian) ;;
    # gawk and numpy: peers of quobrix-cli in its benchmark (mawk is
    # always there).
    extra) packages+=(libmpfr-dev libgmp-dev clang libclang-rt-14-dev libbenchmark-dev time gawk
        python3-numpy) ;;
    *)
        echo "deps.sh: unknown group '$group'" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "deps.sh: run as root or install: ${missing[*]}" >&2
        exit 1
    }
    sudo=sudo
fi
if [ "$i386" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
    "${missing[@]}" >/dev/null
