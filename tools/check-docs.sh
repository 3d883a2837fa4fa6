#!/usr/bin/env bash
# Checks what the docs can get wrong as the code moves on: a relative link
# to a file or a heading that is not there, a version other than
# project()'s in a release file name, and a commit id (history belongs to
# git log and the changelog, not to the docs).
#   tools/check-docs.sh
set -euo pipefail
source "$(dirname "$0")/lib/build.sh"

version="$(project_version)"
[ -n "$version" ] || {
    echo "check-docs: no version in CMakeLists.txt's project()" >&2
    exit 1
}
docs=(README.md docs/*.md docs/*.in)
status=0

# The anchors of a Markdown file's headings, as the forge makes them: lower
# case, without punctuation, blanks as hyphens.
anchors() {
    sed -n 's/^#\{1,6\} \+//p' "$1" | tr '[:upper:]' '[:lower:]' |
        sed 's/[^[:alnum:] _-]//g; s/ /-/g'
}

for doc in "${docs[@]}"; do
    dir="$(dirname "$doc")"
    while IFS= read -r target; do
        path="${target%%#*}"
        if [ -n "$path" ] && [ ! -e "$dir/$path" ]; then
            echo "$doc: link to $target, which is not there" >&2
            status=1
            continue
        fi
        [[ "$target" == *"#"* ]] || continue
        file="$dir/${path:-$(basename "$doc")}"
        grep -qxF -- "${target#*#}" <(anchors "$file") || {
            echo "$doc: link to $target, a heading that $file does not have" >&2
            status=1
        }
    done < <(grep -o '\](\([^)]*\))' "$doc" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:')
done

# Names each hit (FILE:LINE:TEXT) read from standard input with WHAT.
report() {
    local hit
    while IFS= read -r hit; do
        echo "$hit: $1" >&2
        status=1
    done
}

report "a version other than $version" < <(grep -noE 'quobrix(-cli)?[-_][0-9]+\.[0-9]+\.[0-9]+' \
    "${docs[@]}" | grep -v "[-_]$version\$" || true)

# Seven or more hexadecimal digits with a letter among them, as a commit
# id is written.
report "a commit id" < <(grep -noEw '[0-9a-f]{7,40}' "${docs[@]}" |
    grep -E ':[0-9]*[a-f][0-9a-f]*$' || true)

[ "$status" -eq 0 ] && echo "check-docs: links, versions and commit ids of ${#docs[@]} files are fine"
exit "$status"
