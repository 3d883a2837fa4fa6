#ifndef QUOBRIX_ENTRY_H
#define QUOBRIX_ENTRY_H

#include "determinant.h"

/* The fields are capped at 259 characters, so a field's text and its zero
   byte always fit the one buffer that every text of the dialog passes
   through. A longer text can still arrive from outside the keyboard; it is
   never a valid entry. */
#define ENTRY_TEXT_MAX 259
#define TEXT_BUFFER_SIZE (ENTRY_TEXT_MAX + 1)
/* The length a reader gives for a text that does not fit the buffer: that
   it is too long is all that matters about it. */
#define ENTRY_TOO_LONG (ENTRY_TEXT_MAX + 1)

#define WARNING_EMPTY "Please fill all fields"
#define WARNING_MALFORMED "You must enter floating-point or integer number"

enum EntryCheck { Empty, Invalid, Valid };

/* Optional leading '-', then digits with at most one '.', never at
   position 0. No digits at all is still Valid; a length above
   ENTRY_TEXT_MAX is Invalid whatever the bytes. */
EntryCheck CheckEntryText(const char *text, int length);

/* Where the check of a text of at most ENTRY_TEXT_MAX bytes stops: the
   position of the first character that the rules do not accept, or length
   when they accept every one. */
int FirstRejectedCharacter(const char *text, int length);

/* Only for text that CheckEntryText found Valid. */
float ConvertEntry(const char *text);

/* Copies entry text k (0 to MATRIX_ENTRIES - 1, in reading order) with its
   zero byte into buffer, which holds TEXT_BUFFER_SIZE bytes, and returns
   its length in bytes; a text longer than ENTRY_TEXT_MAX is not copied,
   and its length is ENTRY_TOO_LONG. */
typedef int (*ReadEntryText)(int k, char *buffer, const void *context);

/* The entry that stopped a calculation: its index in reading order,
   Empty or Invalid, the warning the user gets for it, and where the check
   stopped: the first character that the rules do not accept, or the
   length of an empty text or of one too long to look at. */
struct EntryFault {
    int index;
    EntryCheck check;
    const char *warning;
    int rejected;
};

/* How a valid entry text of a length becomes its entry, and a determinant
   its result text. The dialog's are ConvertEntry and FormatResult; another
   pair must give the same bits and the same text for every input. */
struct NumberTexts {
    float (*convert)(const char *text, int length);
    void (*format)(float det, char *buffer, size_t size);
};

/* Reads, checks and converts the entry texts in reading order, each one
   before the next is read, so that the first empty or malformed text is
   the one reported, whatever lies behind it. True with the result text in
   buffer when all of them gave an entry; otherwise false, with the first
   faulty text in fault. */
bool CalculateResultTextWith(const NumberTexts *numbers, ReadEntryText read, const void *context,
                             char *buffer, EntryFault *fault);

/* The same with ConvertEntry and FormatResult, as the dialog calculates. */
bool CalculateResultText(ReadEntryText read, const void *context, char *buffer, EntryFault *fault);

#endif
