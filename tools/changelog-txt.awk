# CHANGELOG.md as CHANGELOG.txt of the zip, for Notepad: plain text within
# 80 columns, newest version first, without the Markdown (links, code
# marks, emphasis) and without the sections whose heading starts with
# "Linux", which concern only the Linux and Debian builds, and without
# the Unreleased section.
#   awk -f tools/changelog-txt.awk CHANGELOG.md
BEGIN {
    width = 80
    print "Quobrix for Windows: what changed in each version, newest first."
    print "The changes to the Linux and Debian builds are in CHANGELOG.md in the"
    print "source archive."
}

# Prints TEXT as words wrapped to the width, the first line after FIRST,
# the others after as many spaces.
function wrap(text, first,    n, i, words, line, indent) {
    indent = first
    gsub(/./, " ", indent)
    n = split(plain(text), words, " ")
    line = first
    for (i = 1; i <= n; i++) {
        if (line != first && line != indent && length(line) + 1 + length(words[i]) > width) {
            print line
            line = indent
        }
        line = line (line == first || line == indent ? "" : " ") words[i]
    }
    print line
}

function plain(text,    link) {
    while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART + 1, RLENGTH - 1)
        sub(/\].*/, "", link)
        text = substr(text, 1, RSTART - 1) link substr(text, RSTART + RLENGTH)
    }
    gsub(/[`*]/, "", text)
    return text
}

function flush() {
    if (item != "") wrap(item, "- ")
    if (para != "") wrap(para, "")
    item = para = ""
}

function underline(title, sign,    rule) {
    rule = title
    gsub(/./, sign, rule)
    print ""
    print title
    print rule
}

# What is not released yet is not in a release's zip.
/^## \[Unreleased\]/ {
    flush()
    version = ""
    next
}
/^## \[/ {
    flush()
    version = $2
    gsub(/[][]/, "", version)
    underline(version ($4 == "" ? "" : " (" $4 ")"), "=")
    skip = 0
    next
}
version == "" { next }
/^### / {
    flush()
    skip = $2 ~ /^Linux/
    if (!skip) underline(substr($0, 5), "-")
    next
}
skip { next }
/^$/ { flush(); next }
/^- / {
    flush()
    item = substr($0, 3)
    next
}
item != "" { item = item " " $0; next }
{
    if (para == "") print ""
    para = para " " $0
}
END { flush() }
