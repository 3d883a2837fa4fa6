#!/usr/bin/env bash
# The rules of quobrix-cli's line format are written once, in
# cli/line-rules.txt: the build makes the help's text and the manual page's
# of them (cli/line-rules.awk), and this writes docs/cli.md's list between
# its two markers, or with --check says whether it is what they give.
#   tools/line-rules.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
begin='<!-- The rules of the line format: cli/line-rules.txt, written here by tools/line-rules.sh -->'
end='<!-- The end of the rules -->'
doc=docs/cli.md
rules="$(awk -v form=markdown -f cli/line-rules.awk cli/line-rules.txt)"
written="$(awk -v begin="$begin" -v end="$end" -v rules="$rules" '
    $0 == end { inside = 0 }
    !inside { print }
    $0 == begin { inside = 1; found = 1; print rules }
    END { if (!found) exit 1 }' "$doc")" || {
    echo "line-rules: $doc has no line \"$begin\"" >&2
    exit 1
}
if [ "${1:-}" = --check ]; then
    if [ "$written" != "$(cat "$doc")" ]; then
        echo "line-rules: $doc's rules are not those of cli/line-rules.txt;" \
            "tools/line-rules.sh writes them" >&2
        diff <(cat "$doc") <(printf '%s\n' "$written") >&2 || true
        exit 1
    fi
    echo "line-rules: $doc states the rules of cli/line-rules.txt"
else
    printf '%s\n' "$written" >"$doc"
fi
