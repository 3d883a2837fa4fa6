#ifndef QUOBRIX_HINTS_H
#define QUOBRIX_HINTS_H

#include "fields.h"
#include "text.h"

#include <string.h>

/* The hints that name the likely cause of a line without a result: what
   they watch as the line is cut, inline as the cut runs through every
   byte, and what they say. */

static inline bool IsDigitByte(int c)
{
    return c >= '0' && c <= '9';
}

/* A run of bytes between blanks, tabs and semicolons begins... */
static inline void BeginRun(Clues *clues)
{
    clues->runCommas = 0;
    clues->commaAfterDigit = false;
    clues->runDecimal = false;
    clues->runPoint = false;
}

/* ...and ends, with what it says of decimal commas. */
static inline void EndRun(Clues *clues)
{
    if (clues->runCommas == 1 && clues->runDecimal && !clues->runPoint)
        clues->decimalComma = true;
    BeginRun(clues);
}

/* Digits grouped in threes by commas, up to another comma or a point:
   1,234.5 or 1,234,567. */
static inline void WatchGroups(Clues *clues, const unsigned char *bytes, size_t n, ByteKind kind,
                               int last)
{
    if (kind == CommaByte) {
        clues->grouped = clues->grouped || clues->groupDigits == 3;
        clues->groupDigits = IsDigitByte(last) ? 0 : -1;
        return;
    }
    for (size_t i = 0; i < n && clues->groupDigits >= 0; ++i) {
        if (kind == PlainByte && IsDigitByte(bytes[i])) {
            clues->groupDigits = clues->groupDigits < 3 ? clues->groupDigits + 1 : -1;
        } else {
            clues->grouped = clues->grouped || (bytes[i] == '.' && clues->groupDigits == 3);
            clues->groupDigits = -1;
        }
    }
}

/* What the hints look at, for each piece of the line: n bytes of one
   kind, or plain ones; last is the byte before them, or -1. */
static inline void WatchClues(Clues *clues, const unsigned char *bytes, size_t n, ByteKind kind,
                              int last)
{
    WatchGroups(clues, bytes, n, kind, last);
    if (clues->commaAfterDigit) {
        clues->runDecimal = IsDigitByte(bytes[0]);
        clues->commaAfterDigit = false;
    }
    if (kind == CommaByte && ++clues->runCommas == 1)
        clues->commaAfterDigit = IsDigitByte(last);
    else if (kind == BlankByte || kind == TabByte || kind == SemicolonByte)
        EndRun(clues);
    else if (kind == PlainByte && clues->runCommas == 1 && memchr(bytes, '.', n) != NULL)
        clues->runPoint = true;
}

static inline void BeginClues(Clues *clues)
{
    BeginRun(clues);
    clues->groupDigits = -1;
    clues->decimalComma = false;
    clues->grouped = false;
    clues->semicolon = false;
    clues->otherSeparator = false;
}

/* The hint of a line that is not nine fields, or none. */
void AddLineHint(Text *text, const Line *line);

/* Why the character at in the field is not accepted, where the rule is
   not plain from the character itself. */
void AddEntryHint(Text *text, const Line *line, const char *field, int length, int at);

#endif
