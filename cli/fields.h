#ifndef QUOBRIX_FIELDS_H
#define QUOBRIX_FIELDS_H

#include "entry.h"

#include <stddef.h>

/* How much of a line or a field standard error shows, in bytes, and what a
   line keeps of its start for that: a character that begins within the
   shown bytes is shown whole. */
#define SHOWN_TEXT_MAX 40
#define SHOWN_LINE_KEPT (SHOWN_TEXT_MAX + 3)

/* The first MATRIX_ENTRIES fields of a line, each up to ENTRY_TEXT_MAX
   bytes and a zero byte; a longer field counts as ENTRY_TOO_LONG bytes and
   later fields are only counted. So a line of any length takes the same
   memory. */
struct Fields {
    char text[MATRIX_ENTRIES][TEXT_BUFFER_SIZE];
    int length[MATRIX_ENTRIES];
    unsigned long long count;
};

/* Where one way of cutting a line stands within its current field. */
enum FieldPhase {
    BeforeField,
    InBareField,
    InQuotes,
    QuoteInQuotes,
    AfterQuotes,
    TextAfterQuotes,
};

/* One way of cutting a line: at commas and tabs, or at runs of spaces. */
struct Cut {
    Fields fields;
    FieldPhase phase;
    int blanks;
    /* The last field after the ninth that holds anything: later ones are
       the empty cells of a ragged row, not fields. */
    unsigned long long lastFilled;
    /* The first field whose quotes are faulty, and how. */
    unsigned long long quoteFault;
    FieldPhase quoteFaultPhase;
    /* The current field holds something. */
    bool filled;
};

enum LineShape {
    /* Nine fields. */
    LineOfNine,
    /* Blank, or a comment beginning with '#': no matrix, and no fault. */
    LineSkipped,
    LineFieldCount,
    LineQuoteNotClosed,
    LineTextAfterQuote,
};

/* One input line, cut both ways at once: at every comma and tab outside
   quotes, and at runs of spaces (used when the line has neither). Blanks
   around a field are not part of it; a field that begins with a double
   quote holds what lies up to the closing one, "" inside standing for one
   quote. BeginLine, then CutBytes for the line's bytes in as many pieces
   as they come, then EndLine: the outcome depends on the line's bytes
   alone, however they were split. */
struct Line {
    Cut separated;
    Cut spaced;
    /* After EndLine: the outcome, the cut that holds the line, its field
       count and the field that a quote fault is in. */
    LineShape shape;
    const Fields *fields;
    unsigned long long count;
    unsigned long long faultField;
    /* The line's first bytes and its length, for standard error. */
    unsigned char start[SHOWN_LINE_KEPT];
    unsigned long long length;
    /* Its first byte other than a blank, or -1. */
    int first;
    /* The byte before the current one, or -1. */
    int last;
    /* A comma or tab outside quotes: the line is cut there. */
    bool separator;
    /* What a wrong field count is likely to come from: a ';', a comma
       between digits (the last byte was one after a digit), and other
       separators beside commas (tabs, blanks inside a field). */
    bool semicolon;
    bool commaAfterDigit;
    bool decimalComma;
    bool otherSeparator;
};

void BeginLine(Line *line);
void CutBytes(Line *line, const unsigned char *bytes, size_t count);
void EndLine(Line *line);

/* The three at once: a whole line, without its line end. */
void CutLine(Line *line, const char *bytes, size_t count);

#endif
