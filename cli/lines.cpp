#include "lines.h"

#include <errno.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#define CTRL_Z 0x1A

static long ReadSome(int fd, unsigned char *buffer, size_t size)
{
#ifdef _WIN32
    return _read(fd, buffer, (unsigned)size);
#else
    return (long)read(fd, buffer, size);
#endif
}

/* Reads what is there into the chunk from at on. Once the input has
   ended it stays ended: a terminal would otherwise wait for another end. */
static LineStatus ReadInto(LineReader *reader, size_t at)
{
    if (reader->ended)
        return LineEnd;
    for (;;) {
        long count = ReadSome(reader->in, reader->chunk + at, sizeof reader->chunk - at);
        if (count >= 0) {
            reader->end = at + (size_t)count;
            reader->ended = count == 0;
            return count > 0 ? LineRead : LineEnd;
        }
        if (errno != EINTR)
            return LineReadError;
    }
}

static LineStatus Refill(LineReader *reader)
{
    if (reader->answers != NULL && fflush(reader->answers) != 0)
        return LineWriteError;
    reader->next = 0;
    return ReadInto(reader, 0);
}

static bool StartsWith(const LineReader *reader, unsigned char first, unsigned char second)
{
    return reader->end >= 2 && reader->chunk[0] == first && reader->chunk[1] == second;
}

/* The first read, which takes enough bytes (however the input arrives) to
   tell a byte-order mark from text, and skips it. */
static LineStatus Begin(LineReader *reader)
{
    reader->begun = true;
    LineStatus status = Refill(reader);
    const unsigned char *bytes = reader->chunk;
    while (status == LineRead && reader->end < 3 && (bytes[0] == 0xEF || bytes[0] >= 0xFE))
        status = ReadInto(reader, reader->end);
    if (status == LineReadError || reader->end == 0)
        return status;
    if (StartsWith(reader, 0xFF, 0xFE))
        reader->encoding = EncodingUtf16Le;
    else if (StartsWith(reader, 0xFE, 0xFF))
        reader->encoding = EncodingUtf16Be;
    if (reader->encoding != EncodingBytes)
        reader->next = 2;
    else if (StartsWith(reader, 0xEF, 0xBB) && reader->end >= 3 && bytes[2] == 0xBF)
        reader->next = 3;
    return LineRead;
}

/* The next input byte, or -1 with the status that stopped it. */
static int RawByte(LineReader *reader, LineStatus *status)
{
    if (reader->next == reader->end) {
        *status = Refill(reader);
        if (*status != LineRead)
            return -1;
    }
    return reader->chunk[reader->next++];
}

/* The next UTF-16 code unit; an odd byte at the end makes one too. */
static int NextUnit(LineReader *reader, LineStatus *status)
{
    int first = RawByte(reader, status);
    if (first < 0)
        return -1;
    int second = RawByte(reader, status);
    if (second < 0 && *status != LineEnd)
        return -1;
    if (second < 0)
        second = 0;
    return reader->encoding == EncodingUtf16Le ? first | second << 8 : first << 8 | second;
}

/* The next byte of UTF-16 input read as UTF-8. Each unit is encoded on
   its own, surrogates too: outside ASCII, only that the bytes are 0x80 or
   above matters, and a pair shows as the two units it is. */
static int DecodedByte(LineReader *reader, LineStatus *status)
{
    if (reader->decodedNext < reader->decodedEnd)
        return reader->decoded[reader->decodedNext++];
    int unit = NextUnit(reader, status);
    if (unit < 0x80)
        return unit;
    unsigned char *out = reader->decoded;
    if (unit < 0x800) {
        out[0] = (unsigned char)(0x80 | (unit & 0x3F));
        reader->decodedEnd = 1;
        unit = 0xC0 | unit >> 6;
    } else {
        out[0] = (unsigned char)(0x80 | (unit >> 6 & 0x3F));
        out[1] = (unsigned char)(0x80 | (unit & 0x3F));
        reader->decodedEnd = 2;
        unit = 0xE0 | unit >> 12;
    }
    reader->decodedNext = 0;
    return unit;
}

/* The next byte of the text, or -1 with the status that stopped it. */
static int NextByte(LineReader *reader, LineStatus *status)
{
    if (reader->encoding == EncodingBytes)
        return RawByte(reader, status);
    return DecodedByte(reader, status);
}

/* Where the cutting of one line stands. */
struct Cut {
    bool separator;
    bool inWord;
    int blanks;
};

static void Append(Fields *fields, unsigned char byte)
{
    if (fields->count > MATRIX_ENTRIES)
        return;
    int *length = &fields->length[fields->count - 1];
    if (*length < ENTRY_TEXT_MAX)
        fields->text[fields->count - 1][*length] = (char)byte;
    if (*length < ENTRY_TOO_LONG)
        ++*length;
}

/* Blanks inside a field are kept; the field is malformed then. More
   than a field can hold are counted as that many. */
static void AppendBlanks(Fields *fields, int blanks)
{
    for (; blanks > 0; --blanks)
        Append(fields, ' ');
}

/* Cuts at commas and tabs, and (until the first of those) at spaces.
   Blanks count only when something follows them in their field. */
static void Take(Line *line, Cut *cut, unsigned char byte)
{
    if (byte == ',' || byte == '\t') {
        cut->separator = true;
        cut->blanks = 0;
        ++line->separated.count;
        return;
    }
    if (byte == ' ') {
        const Fields *separated = &line->separated;
        if (separated->count <= MATRIX_ENTRIES && separated->length[separated->count - 1] > 0 &&
            cut->blanks < ENTRY_TOO_LONG)
            ++cut->blanks;
        cut->inWord = false;
        return;
    }
    if (cut->blanks > 0) {
        AppendBlanks(&line->separated, cut->blanks);
        cut->blanks = 0;
    }
    Append(&line->separated, byte);
    if (byte == ';')
        line->semicolon = true;
    if (cut->separator)
        return;
    if (!cut->inWord) {
        cut->inWord = true;
        ++line->spaced.count;
    }
    Append(&line->spaced, byte);
}

static void Terminate(Fields *fields)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (fields->length[k] <= ENTRY_TEXT_MAX)
            fields->text[k][fields->length[k]] = '\0';
}

static void Clear(Line *line)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        line->separated.length[k] = 0;
        line->spaced.length[k] = 0;
    }
    line->separated.count = 1;
    line->spaced.count = 0;
    line->semicolon = false;
}

static bool IsCtrlZLine(const Line *line)
{
    const Fields *spaced = &line->spaced;
    return spaced->count == 1 && spaced->length[0] == 1 && spaced->text[0][0] == CTRL_Z;
}

LineStatus ReadLine(LineReader *reader, Line *line)
{
    if (!reader->begun) {
        LineStatus status = Begin(reader);
        if (status != LineRead)
            return status;
    }
    Clear(line);
    Cut cut = {false, false, 0};
    bool started = false;
    for (;;) {
        int byte;
        LineStatus status = LineRead;
        /* The byte in the chunk taken here, rather than through a call for
           every byte: this loop is most of a batch run's time. */
        if (reader->encoding == EncodingBytes && reader->next < reader->end)
            byte = reader->chunk[reader->next++];
        else
            byte = NextByte(reader, &status);
        if (byte == '\n' && reader->lineEndedAtCr) {
            reader->lineEndedAtCr = false;
            continue;
        }
        reader->lineEndedAtCr = byte == '\r';
        if (byte < 0) {
            if (status != LineEnd)
                return status;
            if (started)
                break;
            return LineEnd;
        }
        started = true;
        if (byte == '\n' || byte == '\r')
            break;
        Take(line, &cut, (unsigned char)byte);
    }
    Fields *fields = cut.separator ? &line->separated : &line->spaced;
    Terminate(fields);
    line->fields = fields;
    if (reader->console && !cut.separator && IsCtrlZLine(line))
        return LineEnd;
    return LineRead;
}
