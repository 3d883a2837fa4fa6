#ifndef QUOBRIX_LINES_H
#define QUOBRIX_LINES_H

#include "entry.h"

#include <stdio.h>

#define READ_CHUNK_SIZE 65536

/* The first MATRIX_ENTRIES fields of a line, each up to ENTRY_TEXT_MAX
   bytes and a zero byte; a longer field counts as ENTRY_TOO_LONG bytes and
   later fields are only counted. So a line of any length takes the same
   memory. */
struct Fields {
    char text[MATRIX_ENTRIES][TEXT_BUFFER_SIZE];
    int length[MATRIX_ENTRIES];
    unsigned long long count;
};

/* One input line cut both ways: at every comma and tab (blanks around a
   field dropped), and at runs of spaces (until a comma or tab shows that
   cut is not the line's). fields points at the cut that holds the line:
   the first one when the line has a comma or a tab. A line of blanks only
   has no fields. semicolon: the line holds a ';', which separates nothing
   and is worth a hint. */
struct Line {
    Fields separated;
    Fields spaced;
    const Fields *fields;
    bool semicolon;
};

enum Encoding { EncodingBytes, EncodingUtf16Le, EncodingUtf16Be };

/* Reads a file descriptor in chunks, taking whatever a read gives rather
   than waiting for a full chunk. Zero-initialise it, then set in, the
   stream that answers the lines (if any) and console when a line of one
   Ctrl+Z (0x1A) ends the input, as in a Windows console. */
struct LineReader {
    int in;
    FILE *answers;
    bool console;
    bool begun;
    bool ended;
    bool lineEndedAtCr;
    Encoding encoding;
    unsigned char chunk[READ_CHUNK_SIZE];
    size_t next;
    size_t end;
    /* The UTF-8 bytes of a UTF-16 unit that the line has not taken yet. */
    unsigned char decoded[2];
    int decodedNext;
    int decodedEnd;
};

enum LineStatus { LineRead, LineEnd, LineReadError, LineWriteError };

/* Reads the next line, which ends at LF, CR LF, a lone CR or the end of
   the input. At the start of the input a UTF-8 byte-order mark is skipped,
   and a UTF-16 one (FF FE or FE FF) makes the rest UTF-16 of that order,
   read as UTF-8: ASCII stays itself, anything else becomes bytes of 0x80
   and above. A mark anywhere else is text (malformed). Before it waits for
   more input it flushes answers, so that a program that writes a line and
   waits for the answer gets it. LineEnd once the input is exhausted;
   LineReadError or LineWriteError when the read or that flush failed,
   with errno as the failure left it. */
LineStatus ReadLine(LineReader *reader, Line *line);

#endif
