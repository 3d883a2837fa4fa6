#include "lines.h"

static bool Refill(LineReader *reader)
{
    reader->next = 0;
    reader->end = fread(reader->chunk, 1, sizeof reader->chunk, reader->in);
    return reader->end > 0;
}

static void Append(Line *line, unsigned char byte)
{
    if (line->fields > LINE_FIELDS)
        return;
    int *length = &line->length[line->fields - 1];
    if (*length < ENTRY_TEXT_MAX)
        line->text[line->fields - 1][*length] = (char)byte;
    if (*length <= ENTRY_TEXT_MAX)
        ++*length;
}

static void Terminate(Line *line)
{
    for (int k = 0; k < LINE_FIELDS; ++k)
        if (line->length[k] <= ENTRY_TEXT_MAX)
            line->text[k][line->length[k]] = '\0';
}

LineStatus ReadLine(LineReader *reader, Line *line)
{
    for (int k = 0; k < LINE_FIELDS; ++k)
        line->length[k] = 0;
    line->fields = 1;
    bool started = false;
    /* A CR belongs to the field unless the line ends right after it. */
    bool cr = false;
    for (;;) {
        if (reader->next == reader->end && !Refill(reader)) {
            if (ferror(reader->in))
                return LineReadError;
            if (!started)
                return LineEnd;
            break;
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
