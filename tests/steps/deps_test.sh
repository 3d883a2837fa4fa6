#!/usr/bin/env bash
# The test command installs everything up front: every package and locale
# of each group of tools/deps.sh is in the test group's.
#   deps_test.sh   (from the checkout's root)
set -euo pipefail
status=0
for what in list locales; do
    everything="$(tools/deps.sh "--$what" test | LC_ALL=C sort -u)"
    for group in $(tools/deps.sh --groups); do
        missing="$(LC_ALL=C comm -23 <(tools/deps.sh "--$what" "$group" | LC_ALL=C sort -u) \
            <(printf '%s\n' "$everything") | tr '\n' ' ')"
        if [ -n "$missing" ]; then
            echo "deps_test: tools/deps.sh test lacks these of the group $group ($what): $missing" >&2
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "deps_test: the test group holds every package and locale of" \
    "$(tools/deps.sh --groups | tr '\n' ' ')"
exit "$status"
