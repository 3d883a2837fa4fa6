#ifndef QUOBRIX_LINES_H
#define QUOBRIX_LINES_H

#include "fields.h"

#include <stdio.h>

#define READ_CHUNK_SIZE 65536
#define UTF16_UNITS_DECIDING 8
/* A chunk of UTF-16 as UTF-8: three bytes for each unit of two at most,
   and a surrogate left from the chunk before. */
#define DECODED_SIZE (READ_CHUNK_SIZE / 2 * 3 + 8)

/* Reads up to size bytes of the descriptor, as read() does. */
typedef long (*ReadBytes)(int fd, unsigned char *buffer, size_t size);

enum Encoding { EncodingUndecided, EncodingBytes, EncodingUtf16Le, EncodingUtf16Be };

/* Reads a file descriptor in chunks, taking whatever a read gives rather
   than waiting for a full chunk. Zero-initialise it, then set read and in,
   the stream that answers the lines (if any) and console when a line of
   one Ctrl+Z (0x1A) ends the input, as in a Windows console. */
struct LineReader {
    ReadBytes read;
    int in;
    FILE *answers;
    bool console;
    /* The kinds that separate fields: none before the first line, which
       may declare them, then the default or what it declared. */
    unsigned separators;
    unsigned long long lines;
    bool ended;
    bool finished;
    /* The byte that ended the last line, while the next may complete its
       line end; else 0. */
    unsigned char lineEnd;
    Encoding encoding;
    unsigned char chunk[READ_CHUNK_SIZE];
    size_t next;
    size_t end;
    /* UTF-16: the first byte of a unit that the next read completes, and a
       high surrogate that waits for its low one. */
    bool halfUnit;
    unsigned char firstByte;
    unsigned highSurrogate;
    unsigned char decoded[DECODED_SIZE];
    /* The text that lines are cut from: the chunk itself, or decoded. */
    const unsigned char *text;
    size_t textNext;
    size_t textEnd;
};

enum LineStatus { LineRead, LineEnd, LineReadError, LineWriteError };

/* Reads and cuts the next line, which ends at LF, CR LF, a lone CR or the
   end of the input. The start of the input decides how it is read: a
   UTF-8 byte-order mark is skipped; a UTF-16 one (FF FE or FE FF), or a
   start that is consistently UTF-16 of one order (of its first
   UTF16_UNITS_DECIDING units, or those up to a line end, none with a zero
   byte on the other side and most with one on the same), makes it UTF-16
   of that order, read as the UTF-8 of its characters; anything else is
   bytes. A mark anywhere else is text. A first line "sep=X" is skipped
   and makes X the separator of the lines after it. Before it waits for
   more input it flushes answers, so that a program that writes a line and
   waits for the answer gets it.
   LineEnd once the input is exhausted; LineReadError or LineWriteError
   when the read or that flush failed, with errno as the failure left it. */
LineStatus ReadLine(LineReader *reader, Line *line);

#endif
