// The line format of quobrix-cli as two tables: what one line gives, and
// what a whole input gives where its start, its end or its line ends
// matter. lines_test runs the first through the line format's function
// and both through the line reader in reads of every size; cli_test runs
// both through the program, on Linux and under Wine.
#ifndef QUOBRIX_LINE_CASES_H
#define QUOBRIX_LINE_CASES_H

#include <string>
#include <vector>

namespace lines
{

// These constants have to stand above kLineCases, because the table's initialisers read them while
// the program starts, and within one source file such objects are built in the order they are
// defined. Being const at namespace scope, they have internal linkage, so the header can be
// included by several source files without duplicate definitions.
const std::string kMalformed = "You must enter floating-point or integer number";
const std::string kEmpty = "Please fill all fields";
// The identity matrix, comma-separated, with determinant 1: a line that holds it answers "Result:
// 1".
const std::string kIdentity = "1,0,0,0,1,0,0,0,1";
// Row by row the determinant is 1*(5*10-6*8) - 2*(4*10-6*7) + 3*(4*8-5*7) = 2 + 4 - 9 = -3. The
// separators are tabs, so cases that append to this text, such as the ragged end "\t,\t", are
// testing a tab row.
const std::string kMinusThree = "1\t2\t3\t4\t5\t6\t7\t8\t10";
// 1048576 digits, far past the 259 bytes an entry may have. After kIdentity and a comma, which
// take 17 + 1 bytes, the line has the 1048594 bytes that its report names.
const std::string kMegabyte(size_t{1} << 20, '1');
// The longest field still read as a number. The case that uses it alone puts a "+5" in row 3,
// column 2, and expects the fault there, which shows that the 259 digits in row 1 passed; with one
// more "7" the field itself becomes the fault.
const std::string kLongest(259, '7');
// U+FEFF in UTF-8. At the very start of the input it is dropped, so an input of nothing else has
// no lines and no output; at the start of a later line it is a malformed character.
const std::string kMark = "\xEF\xBB\xBF";
// Each hint starts with "; " so that it can be appended directly to a finished message. After a
// wrong field count the hint stands on standard output and in the report alike; after a malformed
// entry it stands in the report alone, and the Warning line stays without it.
const std::string kSemicolonHint =
    "; fields are separated by commas, tabs or spaces, or by \";\" after a first line \"sep=;\"";
const std::string kDecimalHint = "; a comma separates fields, and the decimal point is \".\"";
// For lines that show both signs, such as "1,5;2,5;3,5". It is built from kSemicolonHint, so it
// must be defined after it.
const std::string kBothHint = kSemicolonHint + ", and the decimal point is \".\"";
// Expected where commas group digits before a point, as in "1,234.5", or repeat, as in
// "1,234,567.0". A lone "1,234" in a tab row gets kDecimalHint instead, since it may as well be a
// decimal comma.
const std::string kGroupedHint =
    "; a comma separates fields, and numbers have no thousands separator";
// Expected for ten fields whose first is "0" or empty, as in a data frame's rows and header. Ten
// fields that start with "1" get no hint.
const std::string kIndexHint = "; the first field may be an index column";
// Expected when UTF-16 text is not recognised at the start of the input, here because a one-byte
// line feed comes before it. The NUL after the first digit is then reported as a malformed byte,
// followed by this hint.
const std::string kUtf16Hint = "; the input looks like UTF-16 without a byte-order mark";

// Columns: the case, the line without its line end, the output line
// without its end, what standard error says after "quobrix-cli: line N"
// (empty: nothing), and whether the line counts against the exit status.
struct LineCase {
    const char *name;
    // A std::string and not a C string, because some lines contain NUL bytes. It must hold no CR
    // or LF: JoinLines adds the line end, and one inside would split the case into two lines and
    // shift the later line numbers.
    std::string line;
    // Empty for blank lines and comments, which still give an empty output line, so that output
    // line N belongs to input line N.
    std::string out;
    // Starts with ", row" or ": ", since it follows the line number directly.
    std::string report;
    // In this table it is true for exactly the rows that have a report; JoinLines still reads the
    // two separately.
    bool failed;
};

// Row and column count from 1 in the 3 by 3 matrix, not in the text: field n, counted from 1, is
// row (n-1)/3+1 and column (n-1)%3+1. The fifth field "5 6" of "1,2,3,4,5 6,6,7,8,10" is therefore
// row 2, column 2.
inline std::string Warning(int row, int column, const std::string &warning)
{
    return "Warning: row " + std::to_string(row) + ", column " + std::to_string(column) + ": " +
           warning;
}

// ", row R, column C: " and the malformed text's warning, the text as
// shown and the character at fault.
inline std::string Malformed(int row, int column, const std::string &shown,
                             const std::string &character)
{
    // The caller passes shown with its quotes and escapes in place, cut after 40 bytes where the
    // field is longer. A byte escape before a digit closes the quotes, as in "\xE9" "1", because a
    // \x escape would otherwise take in the digit. character brings its own leading " at
    // character", and is empty for fields over 259 bytes, where no single character is at fault.
    return ", row " + std::to_string(row) + ", column " + std::to_string(column) + ": " +
           kMalformed + ": " + shown + character;
}

// Goes with Warning(row, column, kEmpty) on standard output, so a case must give both the same
// position. There is no text to show for an empty field.
inline std::string EmptyReport(int row, int column)
{
    return ", row " + std::to_string(row) + ", column " + std::to_string(column) + ": " + kEmpty;
}

inline std::string Repeated(const std::string &text, int times, const std::string &between)
{
    std::string out;
    // between goes in front of each copy but the first, so Repeated("1", 3, ",") gives "1,1,1",
    // and zero times gives an empty string. With 1 << 19 copies and one more comma the line has 2
    // * 524288 = 1048576 bytes; the empty field after that last comma is not counted, which leaves
    // 524288 fields.
    for (int k = 0; k < times; ++k)
        out += (k > 0 ? between : "") + text;
    return out;
}

const std::string kNoBreakLine = "1\u00A02\u00A03\u00A04\u00A05\u00A06\u00A07\u00A08\u00A010";

// Order matters in two ways. JoinLines picks line ends by position, so a new row changes the line
// ends of the rows after it. The row that starts with U+FEFF must also not come first, or its mark
// would open the input and be dropped. Within a line, the first fault in field order is the one
// reported: "1,x,,1,1,1,1,1,1" is malformed at column 2, while "1,2,3,,.5,1,1,1,1" is empty at row
// 2, column 1.
const LineCase kLineCases[] = {
    // Separators and blanks.
    {"commas", "1,2,3,4,5,6,7,8,10", "Result: -3", "", false},
    {"tabs", kMinusThree, "Result: -3", "", false},
    {"runs of spaces", "  1 2   3 4 5 6 7 8 10  ", "Result: -3", "", false},
    {"blanks around fields", " 1 , 2,3 ,4,5,6,7,8,  10 ", "Result: -3", "", false},
    {"blanks around tabbed fields", "1 \t 0\t0\t0\t1\t0\t0\t0\t1 ", "Result: 1", "", false},
    {"blank inside a field", "1,2,3,4,5 6,6,7,8,10", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"5 6\"", " at character 2: \" \""), true},
    {"blank field is empty", "1, ,3,4,5,6,7,8,10", Warning(1, 2, kEmpty), EmptyReport(1, 2), true},
    {"commas side by side: an empty field", "1,,3,4,5,6,7,8,10", Warning(1, 2, kEmpty),
     EmptyReport(1, 2), true},
    {"every tab ends a field", "1\t\t3\t4\t5\t6\t7\t8\t10", Warning(1, 2, kEmpty),
     EmptyReport(1, 2), true},
    {"a tab makes spaces part of fields", "1 2 3 4 5 6 7 8\t10", "Error: 2 fields, expected 9",
     ": 2 fields, expected 9: \"1 2 3 4 5 6 7 8\\t10\"", true},
    {"one field", "12", "Error: 1 field, expected 9", ": 1 field, expected 9: \"12\"", true},
    {"eight fields", "1,2,3,4,5,6,7,8", "Error: 8 fields, expected 9",
     ": 8 fields, expected 9: \"1,2,3,4,5,6,7,8\"", true},
    {"a tenth field that holds something", "1,2,3,4,5,6,7,8,9,10", "Error: 10 fields, expected 9",
     ": 10 fields, expected 9: \"1,2,3,4,5,6,7,8,9,10\"", true},

    // Quotes, as RFC 4180 has them.
    {"every field quoted", "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"10\"", "Result: -3",
     "", false},
    {"a quoted decimal comma is the text 1,5", "\"1,5\",\"2\",3,4,5,6,7,8,10",
     Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1,5\"", " at character 2: \",\"; the decimal point is \".\""), true},
    {"a doubled quote is one quote", "1,\"2\"\"\",3,4,5,6,7,8,10", Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"2\\\"\"", " at character 2: \"\\\"\""), true},
    {"blanks inside quotes are kept", "\" 1\",2,3,4,5,6,7,8,10", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\" 1\"", " at character 1: \" \""), true},
    {"blanks outside quotes are not", " \"1\" , \"2\",3,4,5,6,7,8,10", "Result: -3", "", false},
    {"quotes around nothing: an empty field", "1,\"\",3,4,5,6,7,8,10", Warning(1, 2, kEmpty),
     EmptyReport(1, 2), true},
    {"a quote inside a bare field is text", "1\"2,0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1\\\"2\"", " at character 2: \"\\\"\""), true},
    {"quoted fields separated by spaces", "\"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"10\"",
     "Result: -3", "", false},
    {"a quoted comma among spaces does not separate", "1 \"2,5\" 3 4 5 6 7 8 10",
     Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"2,5\"", " at character 2: \",\"; the decimal point is \".\""), true},
    {"nor in a later quoted field", "\"1\" \"2,5\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"10\"",
     Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"2,5\"", " at character 2: \",\"; the decimal point is \".\""), true},
    {"quotes not closed", "1,\"2,3,4,5,6,7,8,10", "Error: no closing quote in field 2",
     ": no closing quote in field 2: \"1,\\\"2,3,4,5,6,7,8,10\"", true},
    {"text after the closing quote", "\"1\"0,0,0,0,1,0,0,0,1",
     "Error: text after the closing quote of field 1",
     ": text after the closing quote of field 1: \"\\\"1\\\"0,0,0,0,1,0,0,0,1\"", true},

    // One separator to a line, its first comma or tab: a comma inside a
    // tab-separated row is text, a tab inside a comma-separated one a
    // blank, so no value moves to another field, and the empty cells after
    // the ninth are still a ragged row's.
    {"a tab row, a decimal comma and an empty last cell", "1\t2,5\t3\t4\t5\t6\t7\t8\t",
     Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"2,5\"", " at character 2: \",\"; the decimal point is \".\""), true},
    {"the same with the comma first", "1,5\t2\t3\t4\t5\t6\t7\t8\t",
     "Error: 2 fields, expected 9" + kDecimalHint,
     ": 2 fields, expected 9: \"1,5\\t2\\t3\\t4\\t5\\t6\\t7\\t8\\t\"" + kDecimalHint, true},
    {"a thousands separator first", "1,234\t2\t3\t4\t5\t6\t7\t8\t",
     "Error: 2 fields, expected 9" + kDecimalHint,
     ": 2 fields, expected 9: \"1,234\\t2\\t3\\t4\\t5\\t6\\t7\\t8\\t\"" + kDecimalHint, true},
    {"two decimal commas and two empty cells", "0,5\t0,25\t3\t4\t5\t6\t7\t\t",
     "Error: 3 fields, expected 9" + kDecimalHint,
     ": 3 fields, expected 9: \"0,5\\t0,25\\t3\\t4\\t5\\t6\\t7\\t\\t\"" + kDecimalHint, true},
    {"a tab row's ragged end of commas", kMinusThree + "\t,\t", "Error: 10 fields, expected 9",
     ": 10 fields, expected 9: \"1\\t2\\t3\\t4\\t5\\t6\\t7\\t8\\t10\\t,\\t\"", true},
    {"a tab inside a comma row's field", "1,2,3,4,5,6,7,8\t9,10", Warning(3, 2, kMalformed),
     Malformed(3, 2, "\"8\\t9\"", " at character 2: U+0009"), true},
    {"tabs around a comma row's fields", "1,\t2\t,3,4,5,6,7,8,10\t,\t,", "Result: -3", "", false},
    {"a comma row's ragged end of tabs", "1,2,3,4,5,6,7,8,10,\t\t,", "Result: -3", "", false},

    // Ragged rows: empty fields after the ninth are not fields.
    {"a spreadsheet's ragged row", "1,2,3,4,5,6,7,8,10,,,", "Result: -3", "", false},
    {"a trailing tab", kMinusThree + "\t", "Result: -3", "", false},
    {"trailing fields of blanks", "1,2,3,4,5,6,7,8,10, ,\t , \"\"", "Result: -3", "", false},
    {"an empty ninth field is still one", "1,2,3,4,5,6,7,8,,,", Warning(3, 3, kEmpty),
     EmptyReport(3, 3), true},
    {"empty fields before the ninth count", "1,2,3,,", "Error: 5 fields, expected 9",
     ": 5 fields, expected 9: \"1,2,3,,\"", true},
    {"a field after empty ones counts them", "1,2,3,4,5,6,7,8,10,,5",
     "Error: 11 fields, expected 9", ": 11 fields, expected 9: \"1,2,3,4,5,6,7,8,10,,5\"", true},
    {"separators only: nine empty fields", std::string(size_t{1} << 20, ','), Warning(1, 1, kEmpty),
     EmptyReport(1, 1), true},
    {"half a million fields", Repeated("1", 1 << 19, ",") + ",", "Error: 524288 fields, expected 9",
     ": 524288 fields, expected 9: \"" + Repeated("1,", 20, "") + "\"... (1048576 bytes)", true},

    // Blank lines and comments hold no matrix and are no fault.
    {"an empty line", "", "", "", false},
    {"blanks only", "   ", "", "", false},
    {"a comment", "# a11 a12 a13 a21 a22 a23 a31 a32 a33", "", "", false},
    {"an indented comment", "  #,x", "", "", false},
    {"a # after the fields is text", "1,2,3,4,5,6,7,8,10 # the last", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"10 # the last\"", " at character 3: \" \""), true},

    // The first character not accepted, and where it is.
    {"exponent", "1,0,0,0,1e5,0,0,0,1", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"1e5\"", " at character 2: \"e\"; exponents are not accepted"), true},
    {"numpy's default format", "1.000000000000000000e+00 0 0 0 1.000000000000000000e+00 0 0 0 1",
     Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1.000000000000000000e+00\"",
               " at character 21: \"e\"; exponents are not accepted"),
     true},
    {"plus sign", "+5,0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"+5\"", " at character 1: \"+\""), true},
    {"point first", "1,0,0,0,1,0,0,0,.5", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\".5\"", " at character 1: \".\"; a point may not come first"), true},
    {"second point", "1,0,0,0,1.2.3,0,0,0,1", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"1.2.3\"", " at character 4: \".\"; only one point is accepted"), true},
    {"minus after digits", "1,0,0,0,1,0,0,5-,1", Warning(3, 2, kMalformed),
     Malformed(3, 2, "\"5-\"", " at character 2: \"-\"; a minus sign only at the start"), true},
    {"malformed before empty", "1,x,,1,1,1,1,1,1", Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"x\"", " at character 1: \"x\""), true},
    {"empty before malformed", "1,2,3,,.5,1,1,1,1", Warning(2, 1, kEmpty), EmptyReport(2, 1), true},
    {"lone minus and point are zero", "-,-.,0,0,1,0,0,0,-x", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"-x\"", " at character 2: \"x\""), true},
    {"backslash", "1\\2,0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1\\\\2\"", " at character 2: \"\\\\\""), true},
    {"no-break space as a thousands separator", "1\u00A0000,0,0,0,1,0,0,0,1",
     Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1\\u00A0000\"", " at character 2: U+00A0 NO-BREAK SPACE"), true},
    {"thin space", "1,0,0,0,1,0,0,0,2\u20095", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"2\\u20095\"", " at character 2: U+2009 THIN SPACE"), true},
    {"minus sign U+2212", "\u22125,0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"\\u22125\"", " at character 1: U+2212 MINUS SIGN"), true},
    {"full-width one", "1,0,0,0,\uFF11,0,0,0,1", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"\\uFF11\"", " at character 1: U+FF11 FULLWIDTH DIGIT ONE"), true},
    {"full-width point", "1,0,0,0,1,0,1\uFF0E5,0,1", Warning(3, 1, kMalformed),
     Malformed(3, 1, "\"1\\uFF0E5\"", " at character 2: U+FF0E FULLWIDTH FULL STOP"), true},
    {"superscript five", "1,0,0,0,\u2075,0,0,0,1", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"\\u2075\"", " at character 1: U+2075 SUPERSCRIPT FIVE"), true},
    {"e acute", "1,0,0,0,\u00E9,0,0,0,1", Warning(2, 2, kMalformed),
     Malformed(2, 2, "\"\\u00E9\"", " at character 1: U+00E9"), true},
    {"a character beyond U+FFFF", "1,0,0,0,1,0,0,0,\U0001F600", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"\\U0001F600\"", " at character 1: U+1F600"), true},
    {"a UTF-8 mark on a later line is text", "\uFEFF1,0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"\\uFEFF1\"",
               " at character 1: U+FEFF ZERO WIDTH NO-BREAK SPACE (a byte-order mark)"),
     true},
    {"a byte that is not UTF-8, before a digit",
     "1,0,0,0,1,0,0,\xE9"
     "1,1",
     Warning(3, 2, kMalformed), Malformed(3, 2, "\"\\xE9\" \"1\"", " at character 1: byte 0xE9"),
     true},
    {"a byte that is not UTF-8, after digits", "1,0,0,0,1,0,0,12\xE9,1", Warning(3, 2, kMalformed),
     Malformed(3, 2, "\"12\\xE9\"", " at character 3: byte 0xE9"), true},
    {"NUL byte starting a field", "1,0,0,0,1,0," + std::string(1, '\0') + ",0,1",
     Warning(3, 1, kMalformed), Malformed(3, 1, "\"\\x00\"", " at character 1: U+0000"), true},
    {"NUL byte after digits", "1,0,0,0,1,0,0,0,1" + std::string(1, '\0'), Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"1\\x00\"", " at character 2: U+0000"), true},
    {"a line of Ctrl+Z in a file is a line", "\x1A", "Error: 1 field, expected 9",
     ": 1 field, expected 9: \"\\x1A\"", true},
    {"field of 50 bytes shown cut", std::string(49, '2') + "x,0,0,0,1,0,0,0,1",
     Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"" + std::string(40, '2') + "\"... (50 bytes)", " at character 50: \"x\""),
     true},
    {"259 bytes are an entry", kLongest + ",0,0,0,1,0,0,+5,1", Warning(3, 2, kMalformed),
     Malformed(3, 2, "\"+5\"", " at character 1: \"+\""), true},
    {"260 bytes are malformed", "1," + kLongest + "7,0,,1,0,0,0,1", Warning(1, 2, kMalformed),
     Malformed(1, 2, "\"" + std::string(40, '7') + "\"... (over 259 bytes)", ""), true},
    {"field of a megabyte", kMegabyte + ",0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"" + std::string(40, '1') + "\"... (over 259 bytes)", ""), true},

    // A wrong field count shows the line, so that hidden separators show.
    {"no-break spaces do not separate", kNoBreakLine, "Error: 1 field, expected 9",
     ": 1 field, expected 9: "
     "\"1\\u00A02\\u00A03\\u00A04\\u00A05\\u00A06\\u00A07\\u00A08\\u00A010\"",
     true},
    {"a long line is shown cut", kIdentity + "," + kMegabyte, "Error: 10 fields, expected 9",
     ": 10 fields, expected 9: \"" + kIdentity + "," + std::string(22, '1') +
         "\"... (1048594 bytes)",
     true},
    {"a character is not cut", std::string(39, ',') + "\u00E9", "Error: 40 fields, expected 9",
     ": 40 fields, expected 9: \"" + std::string(39, ',') + "\"... (41 bytes)", true},
    {"blanks of a megabyte inside a field", "1" + std::string(size_t{1} << 20, ' ') + "2,0",
     "Error: 2 fields, expected 9" + kDecimalHint,
     ": 2 fields, expected 9: \"1" + std::string(39, ' ') + "\"... (1048580 bytes)" + kDecimalHint,
     true},

    // Decimal commas, where they are the likely cause.
    {"semicolons", "1;2;3;4;5;6;7;8;10", "Error: 1 field, expected 9" + kSemicolonHint,
     ": 1 field, expected 9: \"1;2;3;4;5;6;7;8;10\"" + kSemicolonHint, true},
    {"tabs and decimal commas", "1,5\t2,5\t3\t4\t5\t6\t7\t8\t10",
     "Error: 3 fields, expected 9" + kDecimalHint,
     ": 3 fields, expected 9: \"1,5\\t2,5\\t3\\t4\\t5\\t6\\t7\\t8\\t10\"" + kDecimalHint, true},
    {"spaces and a decimal comma", "1,5 2 3 4 5 6 7 8 10",
     "Error: 2 fields, expected 9" + kDecimalHint,
     ": 2 fields, expected 9: \"1,5 2 3 4 5 6 7 8 10\"" + kDecimalHint, true},
    {"spaces and decimal commas", "1,5 2,5 3,5 4,5 5,5 6,5 7,5 8,5 9,5",
     "Error: 10 fields, expected 9" + kDecimalHint,
     ": 10 fields, expected 9: \"1,5 2,5 3,5 4,5 5,5 6,5 7,5 8,5 9,5\"" + kDecimalHint, true},
    {"semicolons and decimal commas", "1,5;2,5;3,5", "Error: 4 fields, expected 9" + kBothHint,
     ": 4 fields, expected 9: \"1,5;2,5;3,5\"" + kBothHint, true},
    {"quoted fields and semicolons, as a European spreadsheet writes them",
     "\"1,5\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"10\"",
     "Error: text after the closing quote of field 1" + kBothHint,
     ": text after the closing quote of field 1: "
     "\"\\\"1,5\\\";\\\"2\\\";\\\"3\\\";\\\"4\\\";\\\"5\\\";\\\"6\\\";\\\"7\\\";\\\"8\\\";"
     "\\\"10\\\"\"" +
         kBothHint,
     true},
    {"a trailing semicolon: commas between digits that separate are no decimal commas",
     "1,2,3,4,5,6,7,8,10;", Warning(3, 3, kMalformed),
     Malformed(3, 3, "\"10;\"", " at character 3: \";\"" + kSemicolonHint), true},
    {"thousands separators are no decimal commas", "1,234,567.0 2 3 4 5 6 7 8 9",
     "Error: 3 fields, expected 9" + kGroupedHint,
     ": 3 fields, expected 9: \"1,234,567.0 2 3 4 5 6 7 8 9\"" + kGroupedHint, true},
    {"nor one before a point", "1,234.5\t2\t3", "Error: 2 fields, expected 9" + kGroupedHint,
     ": 2 fields, expected 9: \"1,234.5\\t2\\t3\"" + kGroupedHint, true},
    {"a decimal comma after a point", "1.234,5\t2\t3", "Error: 2 fields, expected 9" + kDecimalHint,
     ": 2 fields, expected 9: \"1.234,5\\t2\\t3\"" + kDecimalHint, true},
    {"a thousands separator in an entry", "\"1,234.50\",0,0,0,1,0,0,0,1", Warning(1, 1, kMalformed),
     Malformed(1, 1, "\"1,234.50\"", " at character 2: \",\"; numbers have no thousands separator"),
     true},
    {"an index column, as data frames are written by default",
     "0,1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0", "Error: 10 fields, expected 9" + kIndexHint,
     ": 10 fields, expected 9: \"0,1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0\"" + kIndexHint, true},
    {"and its header", ",0,1,2,3,4,5,6,7,8", "Error: 10 fields, expected 9" + kIndexHint,
     ": 10 fields, expected 9: \",0,1,2,3,4,5,6,7,8\"" + kIndexHint, true},
    {"semicolons and decimal commas that cut nine fields", "1,5;2,5;3,5;4,5;5,5;6,5;7,5;8,5;9",
     Warning(1, 2, kMalformed), Malformed(1, 2, "\"5;2\"", " at character 2: \";\"" + kBothHint),
     true},
};

// Columns: the case, the whole input, the whole standard output and
// standard error, and the exit status.
struct InputCase {
    const char *name;
    // May hold NUL bytes and an unfinished last line, which the rows of kLineCases cannot express.
    std::string input;
    // One line for each input line, blank ones included, so a skipped first line shows as a
    // leading "\n".
    std::string out;
    std::string err;
    // 1 as soon as one line fails, even if the others give results; 0 otherwise, also for no input
    // at all.
    int exit;
};

// number counts from 1 and includes blank lines and comments. No space is added before report,
// which starts with its own punctuation.
inline std::string Report(int number, const std::string &report)
{
    return "quobrix-cli: line " + std::to_string(number) + report + "\n";
}

// Text as UTF-16 of either byte order, with or without its mark, from
// valid UTF-8; a character beyond U+FFFF becomes a surrogate pair.
inline std::string Utf16(const std::string &utf8, bool bigEndian, bool mark = true)
{
    std::string out;
    // Writes one 16-bit unit as two bytes; unit must not exceed 0xFFFF, or the high byte would
    // lose bits.
    auto put = [&](unsigned unit) {
        char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        // The braces make a string of these two characters; parentheses would select the
        // constructor that takes a count and a character.
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    // The mark goes through put like the text, so its bytes come out in the same order: FF FE for
    // little-endian, FE FF for big-endian.
    if (mark)
        put(0xFEFF);
    for (size_t i = 0; i < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        // The number of continuation bytes that the lead byte announces. The text must be valid
        // and complete, since the loop below reads that many bytes without checking them.
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        // The mask is one bit wider than the payload, but that extra bit is 0 in a valid lead
        // byte. For U+884C, bytes E8 A1 8C, it is 0x7F >> 2 = 0x1F and leaves 0x08; the loop then
        // makes 0x221 and 0x884C by adding six bits at a time.
        unsigned code = byte & (0x7Fu >> extra);
        for (int k = 1; k <= extra; ++k)
            code =
                code << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000) {
            // The 20 bits left after subtracting 0x10000 are split into two halves of ten. U+1F600
            // leaves 0xF600, whose upper half 0x3D gives 0xD83D and whose lower half 0x200 gives
            // 0xDE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

// Bytes that UTF-16 can carry: valid UTF-8.
inline bool IsUtf8(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The length that the lead byte announces, or 0 where it cannot start a character: 0x80 to
        // 0xBF are continuation bytes, 0xC0 and 0xC1 could only encode ASCII in two bytes, and
        // from 0xF5 on the value would lie beyond U+10FFFF.
        size_t size = byte < 0x80                   ? 1
                      : byte >= 0xC2 && byte < 0xE0 ? 2
                      : byte >= 0xE0 && byte < 0xF0 ? 3
                      : byte >= 0xF0 && byte < 0xF5 ? 4
                                                    : 0;
        // This has to come before the loop, which would otherwise read past the end when the last
        // character is cut short.
        if (size == 0 || i + size > text.size())
            return false;
        // Continuation bytes have 10 as their top two bits. In "12\xE9,1" the byte E9 announces
        // three bytes and three are left, so the length test passes; the comma, 0x2C, fails here.
        for (size_t k = 1; k < size; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += size;
    }
    // Also reached for an empty text, and for one with NUL bytes, which are ordinary one-byte
    // characters.
    return true;
}

// What JoinLines returns: the input, and beside it the whole output, the whole error text and the
// exit status expected for it.
struct Joined {
    std::string input;
    std::string out;
    std::string err;
    int exit = 0;
};

// The cases of the line table that keep accepts, as one input with LF,
// CR LF and lone CR line ends in turn (LF before an empty line, where a
// CR would make CR LF of it), and what it gives.
template <typename Keep> Joined JoinLines(Keep keep)
{
    Joined joined;
    int number = 0;
    // The cases are gathered first so that the loop below can look at the next line that is really
    // in the input, not at the next row of the table. The pointers stay valid because kLineCases
    // lives as long as the program.
    std::vector<const LineCase *> kept;
    for (const LineCase &c : kLineCases)
        if (keep(c))
            kept.push_back(&c);
    for (size_t i = 0; i < kept.size(); ++i) {
        const LineCase &c = *kept[i];
        bool beforeEmpty = i + 1 < kept.size() && kept[i + 1]->line.empty();
        // By position the ends go LF, CR LF, CR, LF and so on. An empty line after a lone CR would
        // be at a position that ends in LF, so the two would read as a single CR LF: one line
        // would vanish and the later numbers would be off by one. The LF put in place of the CR
        // prevents that. The last line gets an end as well.
        const char *end = i % 3 == 1 ? "\r\n" : i % 3 == 2 && !beforeEmpty ? "\r" : "\n";
        joined.input += c.line + end;
        // Added even when c.out is empty, because blank lines and comments have an output line
        // too.
        joined.out += c.out + "\n";
        // Counted for each kept line and before the report is written, so the first line is number
        // 1 and lines without a report still move the numbers on.
        ++number;
        if (!c.report.empty())
            joined.err += Report(number, c.report);
        // Set and not cleared again: one failing line decides the status of the whole input.
        if (c.failed)
            joined.exit = 1;
    }
    return joined;
}

// Whole output lines with their line end. Cases that expect a hint cut off the last character and
// append the hint and a new "\n", so the "\n" must stay last.
const std::string kOneField = "Error: 1 field, expected 9\n";
const std::string kTwoFields = "Error: 2 fields, expected 9\n";

// Builds the list anew on each call. Callers may number the cases by position, as cross_inputs
// does for its file names, so a case inserted in the middle renumbers those after it.
inline std::vector<InputCase> InputCases()
{
    // Shared by the four UTF-16 cases, which differ in byte order and mark but must give the same
    // answers. It mixes a tab row, a short comma row and a last line without a line end, so the CR
    // LF pairs and the end of input are read as 16-bit units too.
    const std::string threeLines = kMinusThree + "\r\n1,2\r\n" + kIdentity;
    const std::string threeAnswers = "Result: -3\n" + kTwoFields + "Result: 1\n";
    // Only the second line is at fault, so there is one report, while the lines around it still
    // give their results and the exit status is 1.
    const std::string threeReports = Report(2, ": 2 fields, expected 9: \"1,2\"");
    // Inputs with NUL bytes are given a length, because a string made from a plain literal would
    // stop at the first NUL, and the literal is split after "\0" where a digit follows, which
    // would otherwise join the octal escape. An odd last byte in UTF-16 is completed with a zero
    // byte: 31 reads as U+3100 in big-endian and as "1" in little-endian.
    return {
        {"no input", "", "", "", 0},
        // One or two bytes that begin like a byte-order mark, and then the
        // end of the input: they are text.
        {"FF alone", "\xFF", kOneField, Report(1, ": 1 field, expected 9: \"\\xFF\""), 1},
        {"EF alone", "\xEF", kOneField, Report(1, ": 1 field, expected 9: \"\\xEF\""), 1},
        {"FE alone", "\xFE", kOneField, Report(1, ": 1 field, expected 9: \"\\xFE\""), 1},
        {"EF BB alone", "\xEF\xBB", kOneField, Report(1, ": 1 field, expected 9: \"\\xEF\\xBB\""),
         1},
        {"EF and a digit",
         "\xEF"
         "1",
         kOneField, Report(1, ": 1 field, expected 9: \"\\xEF\" \"1\""), 1},
        {"FF and a digit",
         "\xFF"
         "1",
         kOneField, Report(1, ": 1 field, expected 9: \"\\xFF\" \"1\""), 1},
        {"EF and a comma", "\xEF,", kTwoFields, Report(1, ": 2 fields, expected 9: \"\\xEF,\""), 1},
        {"FF and a line end", "\xFF\n", kOneField, Report(1, ": 1 field, expected 9: \"\\xFF\""),
         1},
        {"marks alone", kMark, "", "", 0},
        {"UTF-16 mark alone", "\xFF\xFE", "", "", 0},
        {"UTF-16 BE mark and an odd byte", "\xFE\xFF\x31", kOneField,
         Report(1, ": 1 field, expected 9: \"\\u3100\""), 1},
        {"UTF-16 LE mark and an odd byte", "\xFF\xFE\x31", kOneField,
         Report(1, ": 1 field, expected 9: \"1\""), 1},

        // Line ends.
        {"CR LF", kIdentity + "\r\n" + kMinusThree + "\r\n", "Result: 1\nResult: -3\n", "", 0},
        {"no final line end", kIdentity + "\n" + kMinusThree, "Result: 1\nResult: -3\n", "", 0},
        {"no final LF after CR", kIdentity + "\r\n" + kMinusThree + "\r", "Result: 1\nResult: -3\n",
         "", 0},
        {"lone CRs end lines", kIdentity + "\r" + kMinusThree + "\r" + kIdentity,
         "Result: 1\nResult: -3\nResult: 1\n", "", 0},
        {"CR CR LF: a blank line between", kIdentity + "\r\r\n" + kIdentity,
         "Result: 1\n\nResult: 1\n", "", 0},
        {"a file that ends in a blank line", kIdentity + "\n\n", "Result: 1\n\n", "", 0},
        {"a first line that is blank", "\n" + kIdentity, "\nResult: 1\n", "", 0},
        {"line numbers count blank lines and comments",
         "# header\n\n1,2\n" + kIdentity + "\n1 2 3\n",
         "\n\n" + kTwoFields + "Result: 1\nError: 3 fields, expected 9\n",
         Report(3, ": 2 fields, expected 9: \"1,2\"") +
             Report(5, ": 3 fields, expected 9: \"1 2 3\""),
         1},

        // Byte-order marks and UTF-16.
        {"UTF-8 mark", kMark + kIdentity + "\n", "Result: 1\n", "", 0},
        {"UTF-8 mark and a comment", kMark + "# x\n" + kIdentity, "\nResult: 1\n", "", 0},
        {"UTF-16 LE with a mark", Utf16(threeLines, false), threeAnswers, threeReports, 1},
        {"UTF-16 BE with a mark", Utf16(threeLines, true), threeAnswers, threeReports, 1},
        {"UTF-16 LE without a mark", Utf16(threeLines, false, false), threeAnswers, threeReports,
         1},
        {"UTF-16 BE without a mark", Utf16(threeLines, true, false), threeAnswers, threeReports, 1},
        {"a surrogate pair is one character", Utf16("\U0001F600,1\n", false), kTwoFields,
         Report(1, ": 2 fields, expected 9: \"\\U0001F600,1\""), 1},
        {"a surrogate without its pair",
         std::string("\xFF\xFE\x3D\xD8,\0"
                     "1\0",
                     8),
         kTwoFields, Report(1, ": 2 fields, expected 9: \"\\xED\\xA0\\xBD,1\""), 1},
        // A NUL byte makes the input UTF-16 only where its start is
        // consistently UTF-16; otherwise it is a malformed byte, and every
        // line keeps its output line.
        {"a NUL byte second is a byte", std::string("1\0,2,3,4,5,6,7,8,10\n", 20) + kIdentity,
         Warning(1, 1, kMalformed) + "\nResult: 1\n",
         Report(1, Malformed(1, 1, "\"1\\x00\"", " at character 2: U+0000")), 1},
        {"a NUL byte first is a byte",
         std::string("\0"
                     "1,2,3\n",
                     7) +
             kIdentity,
         "Error: 3 fields, expected 9\nResult: 1\n",
         Report(1, ": 3 fields, expected 9: \"\\x00\" \"1,2,3\""), 1},
        {"UTF-16 without a mark, characters outside Latin-1 near its start",
         Utf16("# \u884C\u5217\n" + kIdentity, false, false), "\nResult: 1\n", "", 0},
        {"UTF-16 BE without a mark, the same", Utf16("# \u884C\u5217\n" + kIdentity, true, false),
         "\nResult: 1\n", "", 0},
        {"UTF-16 read as bytes says so", "\n" + Utf16(kIdentity, false, false),
         "\n" + Warning(1, 1, kMalformed) + "\n",
         Report(2, Malformed(1, 1, "\"1\\x00\"", " at character 2: U+0000" + kUtf16Hint)), 1},
        // A spreadsheet's first line that declares the separator.
        {"sep=; makes semicolons separate", "sep=;\n1;2;3;4;5;6;7;8;10\n1,5;0;0;0;1;0;0;0;1\n",
         "\nResult: -3\n" + Warning(1, 1, kMalformed) + "\n",
         Report(3,
                Malformed(1, 1, "\"1,5\"", " at character 2: \",\"; the decimal point is \".\"")),
         1},
        {"sep=, makes commas alone separate", "sep=,\r\n" + kIdentity + "\r\n1 2 3 4 5 6 7 8 10",
         "\nResult: 1\n" + kOneField, Report(3, ": 1 field, expected 9: \"1 2 3 4 5 6 7 8 10\""),
         1},
        {"sep=\\t makes tabs alone separate", "sep=\t\n1,5\t0\t0\t0\t1\t0\t0\t0\t1\n",
         "\n" + Warning(1, 1, kMalformed) + "\n",
         Report(2,
                Malformed(1, 1, "\"1,5\"", " at character 2: \",\"; the decimal point is \".\"")),
         1},
        {"sep= and more is a line", "sep=;x\n1;0;0;0;1;0;0;0;1\n",
         kOneField.substr(0, kOneField.size() - 1) + kSemicolonHint + "\n" +
             kOneField.substr(0, kOneField.size() - 1) + kSemicolonHint + "\n",
         Report(1, ": 1 field, expected 9: \"sep=;x\"" + kSemicolonHint) +
             Report(2, ": 1 field, expected 9: \"1;0;0;0;1;0;0;0;1\"" + kSemicolonHint),
         1},
        {"sep= after the first line is a line", kIdentity + "\nsep=;\n",
         "Result: 1\n" + kOneField.substr(0, kOneField.size() - 1) + kSemicolonHint + "\n",
         Report(2, ": 1 field, expected 9: \"sep=;\"" + kSemicolonHint), 1},
        {"a zero byte on a later line is text", kIdentity + "\n" + std::string("\0,1", 3),
         "Result: 1\n" + kTwoFields, Report(2, ": 2 fields, expected 9: \"\\x00,1\""), 1},
    };
}

}  // namespace lines

#endif
