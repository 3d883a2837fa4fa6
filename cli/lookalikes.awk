# Writes the table of characters that pass for a blank, a minus sign, a
# digit or a point (or the comma and plus sign beside them) from the
# Unicode character database's UnicodeData.txt, so that standard error
# names whole classes of them, as the standard does:
#   blanks      space separators (Zs), and the zero-width ones;
#   minus signs dashes (Pd), and every character named a minus;
#   digits      characters of a digit's value 0 to 9 (Nd, No): the digits
#               of every script, superscripts, subscripts, circled ones;
#   points      characters whose decomposition is a point, a comma or a
#               plus sign (full-width, small), and the decimal and
#               thousands separators that number formats use.
# Runs of digits named "PREFIX ZERO" to "PREFIX NINE" are written as one
# entry each.
#   awk -v out=lookalikes.h -f lookalikes.awk UnicodeData.txt
BEGIN {
    FS = ";"
    split("ZERO ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE", words, " ")
    for (d = 0; d < 10; ++d)
        digit[words[d + 1]] = d
    # Separators of number formats without a class of their own: the
    # apostrophe of Swiss grouping.
    extra["2019"] = 1
    runs = 0
    names = 0
}

function hex(text,    value, i) {
    value = 0
    for (i = 1; i <= length(text); ++i)
        value = value * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
    return value
}

function lookalike() {
    if ($3 == "Zs" || ($3 == "Cf" && $2 ~ /ZERO WIDTH|WORD JOINER/))
        return 1
    if ($3 == "Pd" || ($3 ~ /^[PS]/ && $2 ~ /MINUS/ && $2 !~ /PLUS/))
        return 1
    if (($3 == "Nd" || $3 == "No") && $9 ~ /^[0-9]$/)
        return 1
    if ($6 ~ /^(<[a-zA-Z]+> )?002[BCE]$/)
        return 1
    if ($3 ~ /^P/ && $2 ~ /DECIMAL SEPARATOR|THOUSANDS SEPARATOR|MIDDLE DOT/)
        return 1
    return $1 in extra
}

function flush() {
    if (runLength == 0)
        return
    if (runLength == 1) {
        name[++names] = sprintf("    {0x%04X, \"%s\"},", runFirst, runPrefix words[runDigit + 1])
    } else {
        run[++runs] = sprintf("    {0x%04X, %d, %d, \"%s\"},", runFirst, runLength, runDigit,
                              runPrefix)
    }
    runLength = 0
}

hex($1) >= 128 && $2 !~ /^</ && lookalike() {
    code = hex($1)
    last = $2
    sub(/.* /, "", last)
    prefix = substr($2, 1, length($2) - length(last))
    if ((last in digit) && prefix != "") {
        if (runLength > 0 && code == runFirst + runLength && prefix == runPrefix &&
            digit[last] == runDigit + runLength) {
            ++runLength
            next
        }
        flush()
        runFirst = code
        runPrefix = prefix
        runDigit = digit[last]
        runLength = 1
        next
    }
    flush()
    name[++names] = sprintf("    {0x%04X, \"%s\"},", code, $2)
}

END {
    flush()
    print "/* Made by cli/lookalikes.awk from UnicodeData.txt. */" > out
    print "static const CharacterName kLookalikes[] = {" > out
    for (i = 1; i <= names; ++i)
        print name[i] > out
    print "};" > out
    print "static const DigitRun kLookalikeDigits[] = {" > out
    for (i = 1; i <= runs; ++i)
        print run[i] > out
    print "};" > out
}
