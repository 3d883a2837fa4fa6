#ifndef QUOBRIX_FIELDS_H
#define QUOBRIX_FIELDS_H

#include "entry.h"

#include <stddef.h>

/* How much of a line or a field standard error shows, in bytes, and what a
   line keeps of its start for that: a character that begins within the
   shown bytes is shown whole. */
#define SHOWN_TEXT_MAX 40
#define SHOWN_LINE_KEPT (SHOWN_TEXT_MAX + 3)

/* What the line format does with a byte; every byte that is not plain is
   listed once, in kStopBytes in fields.cpp. */
enum ByteKind {
    PlainByte,
    CommaByte,
    TabByte,
    /* A blank is a space, and only that. */
    BlankByte,
    QuoteByte,
    SemicolonByte,
    LineEndByte,
};

/* A set of the kinds that separate fields. */
#define KIND_BIT(kind) (1u << (kind))
#define DEFAULT_SEPARATORS (KIND_BIT(CommaByte) | KIND_BIT(TabByte))

/* The first MATRIX_ENTRIES fields of a line, each up to ENTRY_TEXT_MAX
   bytes and a zero byte; a longer field counts as ENTRY_TOO_LONG bytes and
   later fields are only counted. So a line of any length takes the same
   memory. */
struct Fields {
    char text[MATRIX_ENTRIES][TEXT_BUFFER_SIZE];
    int length[MATRIX_ENTRIES];
    unsigned long long count;
};

/* What a line without nine fields likely comes from, seen as it is cut:
   runs of bytes between blanks, tabs and semicolons, each with one comma
   between digits and no point after it (a decimal comma), or digits
   grouped in threes by commas before another or a point (1,234.5 and
   1,234,567: thousands); semicolons outside quotes; and separators of
   another kind, tabs or blanks inside fields. */
struct Clues {
    int runCommas;
    bool commaAfterDigit;
    bool runDecimal;
    bool runPoint;
    /* The digits since the last comma after a digit; -1: none, or not
       three so far. */
    int groupDigits;
    bool decimalComma;
    bool grouped;
    bool semicolon;
    bool otherSeparator;
};

/* Where the cut stands within the current field. */
enum FieldPhase {
    BeforeField,
    InBareField,
    InQuotes,
    QuoteInQuotes,
    AfterQuotes,
    TextAfterQuotes,
};

enum LineShape {
    /* Nine fields. */
    LineOfNine,
    /* Blank, a comment beginning with '#', or a declaration of the
       separator: no matrix, and no fault. */
    LineSkipped,
    LineFieldCount,
    LineQuoteNotClosed,
    LineTextAfterQuote,
};

/* One input line, cut as it comes: at every separator outside quotes of
   the kind it meets first, a comma or a tab, unless the input declared its
   own (in a line cut at tabs a comma is text, in one cut at commas a tab
   is a blank), and, until the line has met one, at runs of blanks, so that
   a line without separators is cut at its blanks. Blanks around a field
   are not part of it; a field that begins with a double quote holds what
   lies up to the closing one, "" inside standing for one quote. BeginLine,
   then CutBytes for the line's bytes in as many pieces as they come, then
   EndLine: the outcome depends on the line's bytes alone, however they
   were split. */
struct Line {
    Fields fields;
    FieldPhase phase;
    /* The blanks since the field's text, the first of them as they are. */
    int blanks;
    unsigned char blankBytes[ENTRY_TEXT_MAX];
    /* The current field holds something. */
    bool filled;
    /* The last field after the ninth that holds anything: later ones are
       the empty cells of a ragged row, not fields. */
    unsigned long long lastFilled;
    /* The first field whose quotes are faulty, and how. */
    unsigned long long quoteFault;
    FieldPhase quoteFaultPhase;
    /* The kinds that separate, those that are blanks, and whether the line
       is cut at separators yet. */
    unsigned separators;
    unsigned blankKinds;
    bool separated;
    /* Until then: the line from its first byte other than a blank, which is
       the first field once a separator comes after blanks inside it, and
       the blanks it ends in. */
    char head[ENTRY_TEXT_MAX];
    unsigned long long headLength;
    unsigned long long headBlanks;
    /* What the hints see of the line as it is cut (hints.h). */
    Clues clues;
    /* The line's first bytes (those up to its length of them) and its
       length, for standard error. */
    unsigned char start[SHOWN_LINE_KEPT];
    unsigned long long length;
    /* Its first byte other than a blank, or -1; the last byte. */
    int first;
    int last;
    /* The line may declare the separators; after EndLine, those it
       declared, or 0. */
    bool mayDeclare;
    unsigned declared;
    /* After EndLine: the outcome, the field count and the field that a
       quote fault is in. */
    LineShape shape;
    unsigned long long count;
    unsigned long long faultField;
};

/* Where the first byte that is not plain lies in bytes[at..end), or end:
   byte by byte, and where the processor compares many at once, that way,
   which gives the same place. */
size_t FindStopPortably(const unsigned char *bytes, size_t at, size_t end);
size_t FindStop(const unsigned char *bytes, size_t at, size_t end);

/* A line ends at LF, CR LF or a lone CR: the bytes that end one, and the
   byte after such an end that belongs to it. */
bool IsLineEnd(unsigned char byte);
bool CompletesLineEnd(unsigned char end, unsigned char byte);

/* separators: the kinds that separate, or FIRST_LINE for the first line
   of an input, which has the default ones and may declare others: a line
   "sep=X", as spreadsheets write it first, X a comma, tab or semicolon,
   holds no matrix and declares X the separator of the lines after it. */
#define FIRST_LINE 0u
void BeginLine(Line *line, unsigned separators);
/* Cuts bytes up to the first line end among them: returns where that
   lies, or count. */
size_t CutBytes(Line *line, const unsigned char *bytes, size_t count);
void EndLine(Line *line);

/* The three at once: a whole line, without its line end. */
void CutLine(Line *line, const char *bytes, size_t count, unsigned separators);

#endif
