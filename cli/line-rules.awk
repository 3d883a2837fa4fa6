# The rules of quobrix-cli's line format, written once in line-rules.txt
# (a paragraph a rule, `code` in backquotes), in the form of each text
# that states them:
#   awk -v form=header   a header that defines LINE_RULES, the help's C
#                        string of them, wrapped at 79 columns
#   awk -v form=man      manual page paragraphs, code in bold
#   awk -v form=markdown a list of docs/cli.md
BEGIN { width = 79 }
NF == 0 { next }
{ rules[++count] = $0 }

# A C string literal of a line of text, with its line end.
function literal(text) {
    gsub(/\\/, "\\\\", text)
    gsub(/"/, "\\\"", text)
    return "\"" text "\\n\""
}

# The words of text in lines of at most width columns, each given to
# emit.
function wrap(text, form,    words, n, i, line) {
    n = split(text, words, " ")
    line = ""
    for (i = 1; i <= n; ++i) {
        if (line != "" && length(line) + 1 + length(words[i]) > width) {
            emit(line, form)
            line = ""
        }
        line = line (line == "" ? "" : " ") words[i]
    }
    emit(line, form)
}

# A line of the help, as a literal of the macro; a line of roff, never
# beginning with a point or a quote.
function emit(line, form) {
    if (form == "header")
        print "    " literal(line) " \\"
    else
        print (line ~ /^[.']/ ? "\\&" : "") line
}

function help(rule) {
    gsub(/`/, "\"", rule)
    wrap(rule, "header")
}

# Roff: a backslash as \e, code in bold, a sentence a line as roff sources
# are written.
function man(rule,    parts, n, i, out) {
    gsub(/\\/, "\\e", rule)
    n = split(rule, parts, "`")
    out = ""
    for (i = 1; i <= n; ++i)
        out = out (i % 2 == 0 ? "\\fB" parts[i] "\\fR" : parts[i])
    gsub(/"/, "\\(dq", out)
    n = split(out, parts, /\. /)
    print ".IP \\(bu 2"
    for (i = 1; i <= n; ++i)
        wrap(parts[i] (i < n ? "." : ""), "man")
}

END {
    if (form == "header")
        print "#define LINE_RULES \\"
    for (i = 1; i <= count; ++i) {
        if (form == "header")
            help(rules[i])
        else if (form == "man")
            man(rules[i])
        else
            print "- " rules[i]
    }
    if (form == "header")
        print "    \"\""
}
