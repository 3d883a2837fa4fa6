#!/usr/bin/env bash
# Checks what the docs can get wrong as the code moves on: a relative link
# to a file that is not there, a version other than project()'s in a
# release file name, and a commit id (history belongs to git log and the
# changelog, not to the docs).
#   tools/check-docs.sh
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(sed -n 's/^project(Quobrix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || {
    echo "check-docs: no version in CMakeLists.txt's project()" >&2
    exit 1
}
docs=(README.md docs/*.md docs/*.in)
status=0

for doc in "${docs[@]}"; do
    dir="$(dirname "$doc")"
    while IFS= read -r target; do
        path="${target%%#*}"
        [ -z "$path" ] || [ -e "$dir/$path" ] || {
            echo "$doc: link to $target, which is not there" >&2
            status=1
        }
    done < <(grep -o '\](\([^)]*\))' "$doc" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:')
done

while IFS= read -r hit; do
    echo "$hit: a version other than $version" >&2
    status=1
done < <(grep -noE 'quobrix(-cli)?[-_][0-9]+\.[0-9]+\.[0-9]+' "${docs[@]}" | grep -v "[-_]$version\$" || true)

# Seven or more hexadecimal digits with a letter among them, as a commit
# id is written.
while IFS= read -r hit; do
    echo "$hit: a commit id" >&2
    status=1
done < <(grep -noEw '[0-9a-f]{7,40}' "${docs[@]}" | grep -E ':[0-9]*[a-f][0-9a-f]*$' || true)

[ "$status" -eq 0 ] && echo "check-docs: links, versions and commit ids of ${#docs[@]} files are fine"
exit "$status"
