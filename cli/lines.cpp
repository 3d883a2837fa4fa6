#include "lines.h"

#include <errno.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

static long ReadSome(int fd, unsigned char *buffer, size_t size)
{
#ifdef _WIN32
    return _read(fd, buffer, (unsigned)size);
#else
    return (long)read(fd, buffer, size);
#endif
}

static LineStatus Refill(LineReader *reader)
{
    if (reader->answers != NULL && fflush(reader->answers) != 0)
        return LineWriteError;
    for (;;) {
        long count = ReadSome(reader->in, reader->chunk, sizeof reader->chunk);
        if (count >= 0) {
            reader->next = 0;
            reader->end = (size_t)count;
            return count > 0 ? LineRead : LineEnd;
        }
        if (errno != EINTR)
            return LineReadError;
    }
}

static void Append(Line *line, unsigned char byte)
{
    if (line->fields > MATRIX_ENTRIES)
        return;
    int *length = &line->length[line->fields - 1];
    if (*length < ENTRY_TEXT_MAX)
        line->text[line->fields - 1][*length] = (char)byte;
    if (*length < ENTRY_TOO_LONG)
        ++*length;
}

static void Terminate(Line *line)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (line->length[k] <= ENTRY_TEXT_MAX)
            line->text[k][line->length[k]] = '\0';
}

LineStatus ReadLine(LineReader *reader, Line *line)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        line->length[k] = 0;
    line->fields = 1;
    bool started = false;
    /* A CR belongs to the field unless the line ends right after it. */
    bool cr = false;
    for (;;) {
        if (reader->next == reader->end) {
            LineStatus status = Refill(reader);
            if (status == LineEnd && started)
                break;
            if (status != LineRead)
                return status;
        }
        unsigned char byte = reader->chunk[reader->next++];
        started = true;
        if (byte == '\n')
            break;
        if (cr)
            Append(line, '\r');
        cr = byte == '\r';
        if (cr)
            continue;
        if (byte == ',' || byte == '\t')
            ++line->fields;
        else
            Append(line, byte);
    }
    Terminate(line);
    return LineRead;
}
