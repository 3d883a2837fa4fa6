#ifndef QUOBRIX_ANSWER_H
#define QUOBRIX_ANSWER_H

#include "fields.h"

/* The output line of one matrix: the result label's text or a warning
   fill the buffer that the calculation reads the entries through. */
#define ANSWER_SIZE TEXT_BUFFER_SIZE
#define REPORT_SIZE 512

/* The dialog's text for nine entry texts: the result label's text, or
   "Warning: row R, column C: " and the dialog's warning about the first
   empty or malformed entry, which is left in fault. True for a result.
   out holds ANSWER_SIZE bytes. */
bool AnswerEntries(ReadEntryText read, const void *context, char *out, EntryFault *fault);

/* What one line of input gives: its output line (without the line end),
   and what standard error says about it after "line N" (empty when the
   line gave a result or held no matrix). failed: the line counts against
   the exit status. */
struct Answer {
    char out[ANSWER_SIZE];
    char report[REPORT_SIZE];
    bool failed;
};

void AnswerLine(const Line *line, Answer *answer);

#endif
