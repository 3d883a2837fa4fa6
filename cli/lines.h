#ifndef QUOBRIX_LINES_H
#define QUOBRIX_LINES_H

#include "entry.h"

#include <stdio.h>

#define READ_CHUNK_SIZE 65536

/* One input line cut at its separators (every comma or tab ends a field).
   Only the first MATRIX_ENTRIES fields are kept, each up to ENTRY_TEXT_MAX
   bytes and a zero byte; a longer field counts as ENTRY_TOO_LONG bytes. So
   a line of any length takes the same memory. */
struct Line {
    char text[MATRIX_ENTRIES][TEXT_BUFFER_SIZE];
    int length[MATRIX_ENTRIES];
    unsigned long long fields;
};

/* Reads a file descriptor in chunks, taking whatever a read gives rather
   than waiting for a full chunk. Zero-initialise it, then set in and the
   stream that answers the lines, if any. */
struct LineReader {
    int in;
    FILE *answers;
    unsigned char chunk[READ_CHUNK_SIZE];
    size_t next;
    size_t end;
};

enum LineStatus { LineRead, LineEnd, LineReadError, LineWriteError };

/* Reads the next line, which ends at LF, at CR LF or at the end of the
   input. Before it waits for more input it flushes answers, so that a
   program that writes a line and waits for the answer gets it. LineEnd
   once the input is exhausted; LineReadError or LineWriteError when the
   read or that flush failed, with errno as the failure left it. */
LineStatus ReadLine(LineReader *reader, Line *line);

#endif
