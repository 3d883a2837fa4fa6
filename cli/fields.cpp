#include "fields.h"

#include "words.h"

#include <string.h>

static bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

/* Appends n bytes to the last field: what fits is kept, the rest only
   counted, up to ENTRY_TOO_LONG. */
static void Append(Fields *fields, const unsigned char *bytes, size_t n)
{
    if (fields->count > MATRIX_ENTRIES)
        return;
    int *length = &fields->length[fields->count - 1];
    size_t room = *length < ENTRY_TEXT_MAX ? (size_t)(ENTRY_TEXT_MAX - *length) : 0;
    if (room > 0)
        memcpy(&fields->text[fields->count - 1][*length], bytes, n < room ? n : room);
    size_t grown = (size_t)*length + n;
    *length = grown < ENTRY_TOO_LONG ? (int)grown : ENTRY_TOO_LONG;
}

static void Put(Cut *cut, unsigned char byte)
{
    cut->filled = true;
    Append(&cut->fields, &byte, 1);
}

/* Blanks inside a field are kept; the field is malformed then. More than
   a field can hold are counted as that many. */
static void PutBlanks(Cut *cut)
{
    for (; cut->blanks > 0; --cut->blanks)
        Put(cut, ' ');
}

static void EndField(Cut *cut)
{
    if (cut->filled && cut->fields.count > MATRIX_ENTRIES)
        cut->lastFilled = cut->fields.count;
    cut->filled = false;
    cut->blanks = 0;
    cut->phase = BeforeField;
}

static void QuoteFault(Cut *cut, FieldPhase phase)
{
    if (cut->quoteFault == 0) {
        cut->quoteFault = cut->fields.count;
        cut->quoteFaultPhase = phase;
    }
}

static void Separate(Line *line, unsigned char byte)
{
    Cut *cut = &line->separated;
    EndField(cut);
    ++cut->fields.count;
    line->separator = true;
    if (byte == '\t')
        line->otherSeparator = true;
    else if (IsDigit(line->last))
        line->commaAfterDigit = true;
}

/* The cut at commas and tabs. A quote inside a bare field is text. */
static void TakeSeparated(Line *line, unsigned char byte)
{
    Cut *cut = &line->separated;
    if (cut->phase == InQuotes) {
        if (byte == '"')
            cut->phase = QuoteInQuotes;
        else
            Put(cut, byte);
        return;
    }
    if (cut->phase == QuoteInQuotes) {
        cut->phase = byte == '"' ? InQuotes : AfterQuotes;
        if (byte == '"') {
            Put(cut, byte);
            return;
        }
    }
    if (byte == ',' || byte == '\t') {
        Separate(line, byte);
        return;
    }
    switch (cut->phase) {
    case BeforeField:
        if (byte == ' ')
            return;
        if (byte == '"') {
            cut->phase = InQuotes;
            return;
        }
        cut->phase = InBareField;
        break;
    case InBareField:
        if (byte == ' ') {
            if (cut->blanks < ENTRY_TOO_LONG)
                ++cut->blanks;
            return;
        }
        if (cut->blanks > 0) {
            line->otherSeparator = true;
            PutBlanks(cut);
        }
        break;
    case AfterQuotes:
        if (byte != ' ') {
            QuoteFault(cut, TextAfterQuotes);
            cut->phase = TextAfterQuotes;
        }
        return;
    default:
        return;
    }
    if (byte == ';')
        line->semicolon = true;
    Put(cut, byte);
}

/* The cut at runs of spaces, which holds the line when it has no comma or
   tab outside quotes: then any it has lie in the quotes of its first
   field, so here they are text. */
static void TakeSpaced(Line *line, unsigned char byte)
{
    Cut *cut = &line->spaced;
    switch (cut->phase) {
    case BeforeField:
        if (byte == ' ')
            return;
        ++cut->fields.count;
        cut->phase = byte == '"' ? InQuotes : InBareField;
        if (byte != '"')
            Put(cut, byte);
        return;
    case InBareField:
        if (byte == ' ')
            EndField(cut);
        else
            Put(cut, byte);
        return;
    case InQuotes:
        if (byte == '"')
            cut->phase = QuoteInQuotes;
        else
            Put(cut, byte);
        return;
    case QuoteInQuotes:
        if (byte == '"') {
            cut->phase = InQuotes;
            Put(cut, byte);
        } else if (byte == ' ') {
            EndField(cut);
        } else {
            QuoteFault(cut, TextAfterQuotes);
            cut->phase = TextAfterQuotes;
        }
        return;
    default:
        if (byte == ' ')
            EndField(cut);
        return;
    }
}

static void Take(Line *line, unsigned char byte)
{
    if (line->length < SHOWN_LINE_KEPT)
        line->start[line->length] = byte;
    ++line->length;
    if (line->first < 0 && byte != ' ')
        line->first = byte;
    if (line->commaAfterDigit) {
        line->decimalComma = line->decimalComma || IsDigit(byte);
        line->commaAfterDigit = false;
    }
    TakeSeparated(line, byte);
    /* Once the line is cut at a separator, the other cut is not needed. */
    if (!line->separator)
        TakeSpaced(line, byte);
    line->last = byte;
}

static void BeginCut(Cut *cut, unsigned long long count)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        cut->fields.length[k] = 0;
    cut->fields.count = count;
    cut->phase = BeforeField;
    cut->blanks = 0;
    cut->lastFilled = 0;
    cut->quoteFault = 0;
    cut->filled = false;
}

void BeginLine(Line *line)
{
    BeginCut(&line->separated, 1);
    BeginCut(&line->spaced, 0);
    line->length = 0;
    line->first = -1;
    line->last = -1;
    line->separator = false;
    line->semicolon = false;
    line->commaAfterDigit = false;
    line->decimalComma = false;
    line->otherSeparator = false;
}

/* How many of the count bytes Take would only append to the field being
   read: inside a bare field of a line already cut at a separator, every
   byte but a separator, a blank or a semicolon. */
static size_t PlainRun(const Line *line, const unsigned char *bytes, size_t count)
{
    const Cut *cut = &line->separated;
    if (!line->separator || line->commaAfterDigit || cut->phase != InBareField || cut->blanks > 0)
        return 0;
    size_t n = 0;
    while (n < count && bytes[n] != ',' && bytes[n] != '\t' && bytes[n] != ' ' && bytes[n] != ';')
        ++n;
    return n;
}

/* Take for each of such a run, at once: most of a line's bytes are. */
static void TakeRun(Line *line, const unsigned char *bytes, size_t n)
{
    for (size_t i = 0; i < n && line->length + i < SHOWN_LINE_KEPT; ++i)
        line->start[line->length + i] = bytes[i];
    line->length += n;
    line->last = bytes[n - 1];
    line->separated.filled = true;
    Append(&line->separated.fields, bytes, n);
}

void CutBytes(Line *line, const unsigned char *bytes, size_t count)
{
    for (size_t i = 0; i < count;) {
        size_t run = PlainRun(line, bytes + i, count - i);
        if (run > 0) {
            TakeRun(line, bytes + i, run);
            i += run;
        } else {
            Take(line, bytes[i++]);
        }
    }
}

/* The end of the line ends its last field; quotes still open are
   faulty. */
static void EndCut(Cut *cut)
{
    if (cut->phase == InQuotes)
        QuoteFault(cut, InQuotes);
    EndField(cut);
}

static void Terminate(Fields *fields)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (fields->length[k] <= ENTRY_TEXT_MAX)
            fields->text[k][fields->length[k]] = '\0';
}

void EndLine(Line *line)
{
    EndCut(&line->separated);
    EndCut(&line->spaced);
    const Cut *cut = line->separator ? &line->separated : &line->spaced;
    unsigned long long count = cut->fields.count;
    if (count > MATRIX_ENTRIES)
        count = cut->lastFilled > MATRIX_ENTRIES ? cut->lastFilled : MATRIX_ENTRIES;
    line->fields = &cut->fields;
    line->count = count;
    line->faultField = cut->quoteFault;
    if (line->first < 0 || line->first == '#')
        line->shape = LineSkipped;
    else if (cut->quoteFault != 0)
        line->shape = cut->quoteFaultPhase == InQuotes ? LineQuoteNotClosed : LineTextAfterQuote;
    else if (count != MATRIX_ENTRIES)
        line->shape = LineFieldCount;
    else
        line->shape = LineOfNine;
    Terminate(line->separator ? &line->separated.fields : &line->spaced.fields);
}

/* Marks the bytes of a word that Take does more with than keep in the
   field: the separators, blanks, quotes and semicolons. */
static Word FieldStops(Word word)
{
    return BytesEqual(word, ',') | BytesEqual(word, '\t') | BytesEqual(word, ' ') |
           BytesEqual(word, '"') | BytesEqual(word, ';');
}

/* Most lines are fields without those bytes, between commas. Such a line
   is cut at its commas at once, to what Take leaves byte by byte; false
   for any other line, which Take must cut. */
static bool CutPlainLine(Line *line, const unsigned char *bytes, size_t count)
{
    Fields *fields = &line->separated.fields;
    size_t i = 0;
    for (;;) {
        size_t begin = i;
        i = FindMarked(bytes, i, count, FieldStops);
        if (i < count && bytes[i] != ',')
            return false;
        if (i > begin) {
            Append(fields, bytes + begin, i - begin);
            if (fields->count > MATRIX_ENTRIES)
                line->separated.lastFilled = fields->count;
        }
        if (i == count)
            break;
        if (i > 0 && IsDigit(bytes[i - 1]) && i + 1 < count && IsDigit(bytes[i + 1]))
            line->decimalComma = true;
        ++fields->count;
        ++i;
    }
    if (fields->count == 1)
        return false;
    line->separator = true;
    line->first = bytes[0];
    memcpy(line->start, bytes, count < SHOWN_LINE_KEPT ? count : SHOWN_LINE_KEPT);
    line->length = count;
    return true;
}

void CutLine(Line *line, const char *bytes, size_t count)
{
    const unsigned char *text = (const unsigned char *)bytes;
    BeginLine(line);
    if (!CutPlainLine(line, text, count)) {
        BeginLine(line);
        CutBytes(line, text, count);
    }
    EndLine(line);
}
