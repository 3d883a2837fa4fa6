#ifndef QUOBRIX_CLI_NUMBERS_H
#define QUOBRIX_CLI_NUMBERS_H

#include "entry.h"

/* quobrix-cli's number texts: the same bits as ConvertEntry and the same
   text as FormatResult for every input, which the tests check (every
   float for the text), without the C library's general conversions,
   whose cost differs much between C libraries. */

/* Only for text that CheckEntryText found Valid, of that length, with its
   zero byte: a text that the quick ways do not read is ConvertEntry's. */
float ConvertEntryQuickly(const char *text, int length);

/* FormatResult's text, which it writes itself for the few values that lie
   too near a rounding tie to tell quickly. */
void FormatResultQuickly(float det, char *buffer, size_t size);

extern const NumberTexts kQuickNumbers;

#endif
