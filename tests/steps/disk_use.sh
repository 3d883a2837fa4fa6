#!/usr/bin/env bash
# A run must fit a small disk: what the test command leaves in build/ (the
# Wine prefixes share one template's files) is at most 1 GiB.
#   disk_use.sh   (from the checkout's root, after the other steps)
set -euo pipefail
used="$(du -s --block-size=1M build | cut -f1)"
echo "disk_use: build/ holds $used MiB"
if [ "$used" -gt 1024 ]; then
    echo "disk_use: more than the 1024 MiB a run may leave" >&2
    exit 1
fi
