#!/usr/bin/env bash
# Installs the packages of FILE, a line PACKAGE=VERSION each, at those
# versions, in one step: each that the package lists have, downgrading
# where needed; the others are named on standard output and left as they
# are. tools/debian-root.sh --versions runs it in a clean root.
#   tools/install-versions.sh FILE
set -euo pipefail
file="$(realpath "${1:?usage: tools/install-versions.sh FILE}")"
source "$(dirname "$0")/lib/build.sh"
scratch
LC_ALL=C sort -u "$file" >"$work/wanted"
# shellcheck disable=SC2046 # one package a word
apt-cache madison $(sed 's/=.*//' "$work/wanted") 2>/dev/null |
    awk -F ' *[|] *' '{ sub(/^ */, "", $1); print $1 "=" $2 }' | LC_ALL=C sort -u >"$work/available"
LC_ALL=C comm -23 "$work/wanted" "$work/available" | sed 's/^/install-versions: not in the archive: /'
LC_ALL=C comm -12 "$work/wanted" "$work/available" >"$work/install"
[ -s "$work/install" ] || exit 0
# shellcheck disable=SC2046 # one package a word
quietly env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --allow-downgrades \
    --no-install-recommends $(cat "$work/install")
