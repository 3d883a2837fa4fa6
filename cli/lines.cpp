#include "lines.h"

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

/* UTF-16 without a mark, of the order whose zero byte the first unit
   has: of its first UTF16_UNITS_DECIDING units, or those up to a line
   end, none has its zero byte on the other side or two of them, and most
   are characters of ASCII or Latin-1 (a zero byte on that side) rather
   than others. Bytes of ASCII text, paired as units, have no zero byte.
   Undecided while too few bytes have come. */
static Encoding UnmarkedUtf16(const LineReader *reader)
{
    const unsigned char *bytes = reader->chunk;
    bool little = bytes[1] == 0;
    size_t units = reader->end / 2;
    size_t latin = 0, seen = 0;
    bool lineEnd = false;
    while (seen < units && seen < UTF16_UNITS_DECIDING && !lineEnd) {
        unsigned char text = bytes[2 * seen + (little ? 0 : 1)];
        unsigned char zero = bytes[2 * seen + (little ? 1 : 0)];
        ++seen;
        if (text == 0)
            return EncodingBytes;
        if (zero == 0) {
            ++latin;
            lineEnd = IsLineEnd(text);
        }
    }
    if (!lineEnd && seen < UTF16_UNITS_DECIDING && !reader->ended)
        return EncodingUndecided;
    if (latin * 2 <= seen)
        return EncodingBytes;
    return little ? EncodingUtf16Le : EncodingUtf16Be;
}

/* Decides the encoding from the first bytes, or leaves it undecided while
   they could still begin a mark or UTF-16. Where the input ends first, the
   bytes there are text. A line end needs no second byte, so that a first
   line that is blank is answered at once. */
static void Decide(LineReader *reader)
{
    const unsigned char *bytes = reader->chunk;
    size_t count = reader->end;
    Encoding encoding = EncodingBytes;
    if (count == 0 || IsLineEnd(bytes[0])) {
        encoding = count == 0 && !reader->ended ? EncodingUndecided : EncodingBytes;
    } else if (count < 2) {
        encoding = reader->ended ? EncodingBytes : EncodingUndecided;
    } else if (Holds(bytes, 0xFF, 0xFE) || Holds(bytes, 0xFE, 0xFF)) {
        encoding = bytes[0] == 0xFF ? EncodingUtf16Le : EncodingUtf16Be;
        reader->next = 2;
    } else if ((bytes[0] == 0) != (bytes[1] == 0)) {
        encoding = UnmarkedUtf16(reader);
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
    return !line->separated && line->first == CTRL_Z && line->fields.count == 1 &&
           line->fields.length[0] == 1;
}

/* A line that lies whole in the text is cut at once; one that a read
   splits, piece by piece. */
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
        if (reader->lineEnd != 0) {
            bool completes = CompletesLineEnd(reader->lineEnd, text[at]);
            reader->lineEnd = 0;
            if (completes) {
                reader->textNext = at + 1;
                continue;
            }
        }
        if (!started)
            BeginLine(line, reader->separators);
        started = true;
        size_t stop = at + CutBytes(line, text + at, reader->textEnd - at);
        if (stop < reader->textEnd) {
            reader->lineEnd = text[stop];
            reader->textNext = stop + 1;
            break;
        }
        reader->textNext = stop;
    }
    EndLine(line);
    if (++reader->lines == 1)
        reader->separators = line->declared != 0 ? line->declared : DEFAULT_SEPARATORS;
    if (reader->console && IsCtrlZLine(line))
        return LineEnd;
    return LineRead;
}
