#include "lines.h"

#include "words.h"

#include <errno.h>

#define CTRL_Z 0x1A

/* Reads what is there into the chunk after the bytes it holds. Once the
   input has ended it stays ended: a terminal would otherwise wait for
   another end. */
static LineStatus ReadMore(LineReader *reader)
{
    if (reader->answers != NULL && fflush(reader->answers) != 0)
        return LineWriteError;
    for (;;) {
        long count = reader->read(reader->in, reader->chunk + reader->end,
                                  sizeof reader->chunk - reader->end);
        if (count >= 0) {
            reader->end += (size_t)count;
            reader->ended = count == 0;
            return LineRead;
        }
        if (errno != EINTR)
            return LineReadError;
    }
}

static bool Holds(const unsigned char *bytes, unsigned char first, unsigned char second)
{
    return bytes[0] == first && bytes[1] == second;
}

/* Decides the encoding from the first bytes, or leaves it undecided while
   they could still begin a mark or a UTF-16 character. Where the input
   ends first, the bytes there are text. A line end needs no second byte,
   so that a first line that is blank is answered at once. */
static void Decide(LineReader *reader)
{
    const unsigned char *bytes = reader->chunk;
    size_t count = reader->end;
    Encoding encoding = EncodingBytes;
    if (count == 0 || bytes[0] == '\n' || bytes[0] == '\r') {
        encoding = count == 0 && !reader->ended ? EncodingUndecided : EncodingBytes;
    } else if (count < 2) {
        encoding = reader->ended ? EncodingBytes : EncodingUndecided;
    } else if (Holds(bytes, 0xFF, 0xFE) || Holds(bytes, 0xFE, 0xFF)) {
        encoding = bytes[0] == 0xFF ? EncodingUtf16Le : EncodingUtf16Be;
        reader->next = 2;
    } else if ((bytes[0] == 0) != (bytes[1] == 0)) {
        encoding = bytes[1] == 0 ? EncodingUtf16Le : EncodingUtf16Be;
    } else if (Holds(bytes, 0xEF, 0xBB)) {
        if (count < 3 && !reader->ended)
            encoding = EncodingUndecided;
        else if (count >= 3 && bytes[2] == 0xBF)
            reader->next = 3;
    }
    reader->encoding = encoding;
}

static size_t PutUtf8(unsigned char *out, unsigned code)
{
    if (code < 0x80) {
        out[0] = (unsigned char)code;
        return 1;
    }
    if (code < 0x800) {
        out[0] = (unsigned char)(0xC0 | code >> 6);
        out[1] = (unsigned char)(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = (unsigned char)(0xE0 | code >> 12);
        out[1] = (unsigned char)(0x80 | (code >> 6 & 0x3F));
        out[2] = (unsigned char)(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | code >> 18);
    out[1] = (unsigned char)(0x80 | (code >> 12 & 0x3F));
    out[2] = (unsigned char)(0x80 | (code >> 6 & 0x3F));
    out[3] = (unsigned char)(0x80 | (code & 0x3F));
    return 4;
}

/* One UTF-16 unit as UTF-8: a surrogate pair as the one character it
   encodes, a surrogate without its other half as its own three bytes. */
static size_t DecodeUnit(LineReader *reader, unsigned unit, unsigned char *out)
{
    size_t size = 0;
    unsigned high = reader->highSurrogate;
    reader->highSurrogate = 0;
    if (high != 0 && unit >= 0xDC00 && unit <= 0xDFFF)
        return PutUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    if (high != 0)
        size = PutUtf8(out, high);
    if (unit >= 0xD800 && unit <= 0xDBFF)
        reader->highSurrogate = unit;
    else
        size += PutUtf8(out + size, unit);
    return size;
}

static unsigned Unit(const LineReader *reader, unsigned char first, unsigned char second)
{
    return reader->encoding == EncodingUtf16Le ? (unsigned)(first | second << 8)
                                               : (unsigned)(first << 8 | second);
}

/* The chunk's UTF-16 as UTF-8 text; a byte left over waits for the next
   read. */
static void Decode(LineReader *reader)
{
    size_t size = 0;
    for (size_t i = reader->next; i < reader->end; ++i) {
        if (!reader->halfUnit) {
            reader->firstByte = reader->chunk[i];
            reader->halfUnit = true;
            continue;
        }
        reader->halfUnit = false;
        size += DecodeUnit(reader, Unit(reader, reader->firstByte, reader->chunk[i]),
                           reader->decoded + size);
    }
    reader->text = reader->decoded;
    reader->textEnd = size;
}

/* At the end of UTF-16 input: an odd last byte is a unit with a zero byte
   added, and a high surrogate without its low one is itself. */
static void Finish(LineReader *reader)
{
    size_t size = 0;
    if (reader->halfUnit)
        size = DecodeUnit(reader, Unit(reader, reader->firstByte, 0), reader->decoded);
    if (reader->highSurrogate != 0)
        size += PutUtf8(reader->decoded + size, reader->highSurrogate);
    reader->halfUnit = false;
    reader->highSurrogate = 0;
    reader->text = reader->decoded;
    reader->textEnd = size;
}

/* Makes the next text available: LineRead with some, LineEnd when the
   input is exhausted. Each byte read is taken once. */
static LineStatus Fill(LineReader *reader)
{
    reader->textNext = 0;
    reader->textEnd = 0;
    for (;;) {
        if (reader->encoding != EncodingUndecided && reader->next < reader->end) {
            if (reader->encoding == EncodingBytes) {
                reader->text = reader->chunk + reader->next;
                reader->textEnd = reader->end - reader->next;
            } else {
                Decode(reader);
            }
            reader->next = reader->end;
            if (reader->textEnd > 0)
                return LineRead;
        }
        if (reader->ended) {
            if (!reader->finished && reader->encoding != EncodingBytes)
                Finish(reader);
            reader->finished = true;
            return reader->textEnd > 0 ? LineRead : LineEnd;
        }
        if (reader->next == reader->end)
            reader->next = reader->end = 0;
        LineStatus status = ReadMore(reader);
        if (status != LineRead)
            return status;
        if (reader->encoding == EncodingUndecided)
            Decide(reader);
    }
}

static bool IsCtrlZLine(const Line *line)
{
    const Fields *words = &line->spaced.fields;
    return !line->separator && line->first == CTRL_Z && words->count == 1 && words->length[0] == 1;
}

/* Marks the bytes of a word that end a line: LF and CR. */
static Word LineEnds(Word word)
{
    return BytesEqual(word, '\n') | BytesEqual(word, '\r');
}

/* A line that lies whole in the text is cut at once, which is quicker;
   one that a read splits is cut piece by piece. */
LineStatus ReadLine(LineReader *reader, Line *line)
{
    bool started = false;
    for (;;) {
        if (reader->textNext == reader->textEnd) {
            LineStatus status = Fill(reader);
            if (status == LineEnd && started)
                break;
            if (status != LineRead)
                return status;
        }
        const unsigned char *text = reader->text;
        size_t at = reader->textNext;
        if (reader->afterCr) {
            reader->afterCr = false;
            if (text[at] == '\n') {
                reader->textNext = at + 1;
                continue;
            }
        }
        size_t stop = FindMarked(text, at, reader->textEnd, LineEnds);
        bool ends = stop < reader->textEnd;
        if (ends && !started) {
            CutLine(line, (const char *)text + at, stop - at);
        } else {
            if (!started)
                BeginLine(line);
            started = true;
            CutBytes(line, text + at, stop - at);
        }
        if (ends) {
            reader->afterCr = text[stop] == '\r';
            reader->textNext = stop + 1;
            break;
        }
        reader->textNext = stop;
    }
    if (started)
        EndLine(line);
    if (reader->console && IsCtrlZLine(line))
        return LineEnd;
    return LineRead;
}
