#ifndef QUOBRIX_ENTRY_H
#define QUOBRIX_ENTRY_H

/* The fields are capped at 259 characters, so a field's text and its zero
   byte always fit the one buffer that every text of the dialog passes
   through. */
#define ENTRY_TEXT_MAX 259
#define TEXT_BUFFER_SIZE (ENTRY_TEXT_MAX + 1)

enum EntryCheck { Empty, Invalid, Valid };

/* Optional leading '-', then digits with at most one '.', never at
   position 0. No digits at all is still Valid. */
EntryCheck CheckEntryText(const char *text, int length);

/* Only for text that CheckEntryText found Valid. */
float ConvertEntry(const char *text);

#endif
