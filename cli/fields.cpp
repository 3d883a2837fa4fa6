#include "fields.h"

#include "hints.h"

#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

/* Every byte that the line format does more with than keep in a field. */
struct StopByte {
    unsigned char byte;
    ByteKind kind;
};

static constexpr StopByte kStopBytes[] = {
    {',', CommaByte},     {'\t', TabByte},     {' ', BlankByte},    {'"', QuoteByte},
    {';', SemicolonByte}, {'\n', LineEndByte}, {'\r', LineEndByte},
};

struct KindTable {
    unsigned char kind[256];
};

static constexpr KindTable MakeKindTable()
{
    KindTable table{};
    for (const StopByte &stop : kStopBytes)
        table.kind[stop.byte] = (unsigned char)stop.kind;
    return table;
}

static constexpr KindTable kKinds = MakeKindTable();

size_t FindStopPortably(const unsigned char *bytes, size_t at, size_t end)
{
    while (at < end && kKinds.kind[bytes[at]] == PlainByte)
        ++at;
    return at;
}

#ifdef __SSE2__
#define BLOCK_SIZE 16

/* Sixteen bytes compared at a time with SSE2, which every x86-64
   processor has and the 32-bit x86 builds require, as their arithmetic
   does; the last few one by one. */
size_t FindStop(const unsigned char *bytes, size_t at, size_t end)
{
    for (; end - at >= BLOCK_SIZE; at += BLOCK_SIZE) {
        __m128i block = _mm_loadu_si128((const __m128i *)(bytes + at));
        __m128i found = _mm_setzero_si128();
        for (const StopByte &stop : kStopBytes)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_set1_epi8((char)stop.byte)));
        unsigned mask = (unsigned)_mm_movemask_epi8(found);
        if (mask != 0)
            return at + (size_t)__builtin_ctz(mask);
    }
    return FindStopPortably(bytes, at, end);
}
#else
size_t FindStop(const unsigned char *bytes, size_t at, size_t end)
{
    return FindStopPortably(bytes, at, end);
}
#endif

/* Appends n bytes to the last field: what fits is kept, the rest only
   counted, up to ENTRY_TOO_LONG. */
static void Append(Fields *fields, const unsigned char *bytes, size_t n)
{
    if (fields->count == 0 || fields->count > MATRIX_ENTRIES)
        return;
    int *length = &fields->length[fields->count - 1];
    size_t room = *length < ENTRY_TEXT_MAX ? (size_t)(ENTRY_TEXT_MAX - *length) : 0;
    if (room > 0)
        memcpy(&fields->text[fields->count - 1][*length], bytes, n < room ? n : room);
    size_t grown = (size_t)*length + n;
    *length = grown < ENTRY_TOO_LONG ? (int)grown : ENTRY_TOO_LONG;
}

static void Put(Line *line, const unsigned char *bytes, size_t n)
{
    line->filled = true;
    Append(&line->fields, bytes, n);
}

/* Blanks inside a field are kept; the field is malformed then. More than
   a field can hold are counted as that many. */
static void PutBlanks(Line *line)
{
    line->clues.otherSeparator = true;
    int kept = line->blanks < ENTRY_TEXT_MAX ? line->blanks : ENTRY_TEXT_MAX;
    Put(line, line->blankBytes, (size_t)kept);
    for (static const unsigned char blank = ' '; line->blanks > kept; --line->blanks)
        Put(line, &blank, 1);
    line->blanks = 0;
}

static void EndField(Line *line)
{
    if (line->filled && line->fields.count > MATRIX_ENTRIES)
        line->lastFilled = line->fields.count;
    line->filled = false;
    line->blanks = 0;
    line->phase = BeforeField;
}

static void QuoteFault(Line *line, FieldPhase phase)
{
    if (line->quoteFault == 0) {
        line->quoteFault = line->fields.count;
        line->quoteFaultPhase = phase;
    }
}

/* A field begins: at a separator the count has grown already, at blanks
   it grows here. */
static void BeginField(Line *line, FieldPhase phase)
{
    if (!line->separated)
        ++line->fields.count;
    line->phase = phase;
}

/* Bytes that are the field's text wherever they stand. */
static void TakeText(Line *line, const unsigned char *bytes, size_t n)
{
    switch (line->phase) {
    case BeforeField:
        BeginField(line, InBareField);
        break;
    case InBareField:
        if (line->blanks > 0)
            PutBlanks(line);
        break;
    case InQuotes:
        break;
    case QuoteInQuotes:
    case AfterQuotes:
        QuoteFault(line, TextAfterQuotes);
        line->phase = TextAfterQuotes;
        return;
    case TextAfterQuotes:
        return;
    }
    Put(line, bytes, n);
}

static void TakeQuote(Line *line, const unsigned char *quote)
{
    if (line->phase == BeforeField)
        BeginField(line, InQuotes);
    else if (line->phase == InQuotes)
        line->phase = QuoteInQuotes;
    else if (line->phase == QuoteInQuotes) {
        line->phase = InQuotes;
        Put(line, quote, 1);
    } else
        TakeText(line, quote, 1);
}

/* A blank outside quotes: between fields, or around one's text. */
static void TakeBlank(Line *line, unsigned char byte)
{
    if (line->phase == BeforeField || line->phase == AfterQuotes)
        return;
    if (!line->separated)
        EndField(line);
    else if (line->phase == QuoteInQuotes)
        line->phase = AfterQuotes;
    else if (line->phase == InBareField && line->blanks < ENTRY_TOO_LONG) {
        if (line->blanks < ENTRY_TEXT_MAX)
            line->blankBytes[line->blanks] = byte;
        ++line->blanks;
    }
}

static void ClearFields(Fields *fields, int from)
{
    for (int k = from; k < MATRIX_ENTRIES; ++k)
        fields->length[k] = 0;
}

/* The first separator outside quotes: what lies before it is the first
   field. A word alone stays as it is; after several, the first field is a
   bare one with blanks inside, or a quoted one with text after its
   closing quote. */
static void BeginSeparated(Line *line)
{
    line->separated = true;
    if (line->fields.count > 1) {
        ClearFields(&line->fields, 1);
        line->quoteFault = 0;
        line->phase = InBareField;
        if (line->head[0] == '"') {
            line->fields.count = 1;
            QuoteFault(line, TextAfterQuotes);
            line->phase = TextAfterQuotes;
        } else {
            unsigned long long length = line->headLength - line->headBlanks;
            size_t kept = length < ENTRY_TEXT_MAX ? (size_t)length : ENTRY_TEXT_MAX;
            memcpy(line->fields.text[0], line->head, kept);
            line->fields.length[0] = length < ENTRY_TOO_LONG ? (int)length : ENTRY_TOO_LONG;
            line->clues.otherSeparator = true;
        }
    }
    line->fields.count = 1;
}

/* A line has one separator: the first comma or tab that cuts it. A comma
   may be part of a number, as a decimal comma or a thousands separator,
   so in a line cut at tabs it is text; a tab is never part of one, so in
   a line cut at commas it is a blank. */
static void Separate(Line *line, ByteKind kind)
{
    if (line->separators == DEFAULT_SEPARATORS) {
        line->separators = KIND_BIT(kind);
        if (kind == CommaByte)
            line->blankKinds |= KIND_BIT(TabByte);
    }
    if (!line->separated)
        BeginSeparated(line);
    EndField(line);
    ++line->fields.count;
    if (kind == TabByte)
        line->clues.otherSeparator = true;
}

/* Copies what fits of n bytes to a buffer of size bytes that holds used. */
static void KeepBytes(void *buffer, size_t size, unsigned long long used,
                      const unsigned char *bytes, size_t n)
{
    if (used >= size)
        return;
    if (n == 1)
        ((unsigned char *)buffer)[used] = bytes[0];
    else
        memcpy((char *)buffer + used, bytes, n < size - used ? n : (size_t)(size - used));
}

/* The line's length, last and first byte and, until the line is cut at
   separators, its head. */
static void Keep(Line *line, const unsigned char *bytes, size_t n, ByteKind kind)
{
    line->length += n;
    line->last = bytes[n - 1];
    if (line->first < 0 && kind != BlankByte)
        line->first = bytes[0];
    if (line->separated || line->first < 0)
        return;
    KeepBytes(line->head, sizeof line->head, line->headLength, bytes, n);
    line->headLength += n;
    line->headBlanks = kind == BlankByte ? line->headBlanks + 1 : 0;
}

static void TakeStop(Line *line, const unsigned char *byte, ByteKind kind)
{
    bool quoted = line->phase == InQuotes;
    if (!quoted && (line->separators & KIND_BIT(kind)) != 0)
        Separate(line, kind);
    else if (!quoted && (line->blankKinds & KIND_BIT(kind)) != 0)
        TakeBlank(line, *byte);
    else if (kind == QuoteByte)
        TakeQuote(line, byte);
    else {
        if (!quoted && kind == SemicolonByte)
            line->clues.semicolon = true;
        TakeText(line, byte, 1);
    }
}

bool IsLineEnd(unsigned char byte)
{
    return kKinds.kind[byte] == LineEndByte;
}

bool CompletesLineEnd(unsigned char end, unsigned char byte)
{
    return end == '\r' && byte == '\n';
}

void BeginLine(Line *line, unsigned separators)
{
    line->mayDeclare = separators == FIRST_LINE;
    if (separators == FIRST_LINE)
        separators = DEFAULT_SEPARATORS;
    ClearFields(&line->fields, 0);
    line->separators = separators;
    line->blankKinds = KIND_BIT(BlankByte);
    line->separated = separators != DEFAULT_SEPARATORS;
    line->fields.count = line->separated ? 1 : 0;
    line->phase = BeforeField;
    line->blanks = 0;
    line->filled = false;
    line->lastFilled = 0;
    line->quoteFault = 0;
    line->headLength = 0;
    line->headBlanks = 0;
    BeginClues(&line->clues);
    line->length = 0;
    line->first = -1;
    line->last = -1;
}

size_t CutBytes(Line *line, const unsigned char *bytes, size_t count)
{
    /* The line's start at once: bytes past its end may follow them there,
       but only its length of them is ever read. */
    KeepBytes(line->start, sizeof line->start, line->length, bytes, count);
    size_t i = 0;
    while (i < count) {
        size_t stop = FindStop(bytes, i, count);
        if (stop > i) {
            WatchClues(&line->clues, bytes + i, stop - i, PlainByte, line->last);
            Keep(line, bytes + i, stop - i, PlainByte);
            /* Most runs are a bare field's bytes between separators. */
            bool bare = line->phase == InBareField && line->blanks == 0;
            if (bare || (line->phase == BeforeField && line->separated)) {
                line->phase = InBareField;
                Put(line, bytes + i, stop - i);
            } else {
                TakeText(line, bytes + i, stop - i);
            }
        }
        if (stop == count)
            break;
        ByteKind kind = (ByteKind)kKinds.kind[bytes[stop]];
        if (kind == LineEndByte)
            return stop;
        WatchClues(&line->clues, bytes + stop, 1, kind, line->last);
        Keep(line, bytes + stop, 1, kind);
        TakeStop(line, bytes + stop, kind);
        i = stop + 1;
    }
    return count;
}

static void Terminate(Fields *fields)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (fields->length[k] <= ENTRY_TEXT_MAX)
            fields->text[k][fields->length[k]] = '\0';
}

#define DECLARATION "sep="

/* The separators that a line "sep=X" declares; 0 for any other line. */
static unsigned DeclaredSeparators(const Line *line)
{
    size_t size = sizeof DECLARATION - 1;
    if (line->length != size + 1 || memcmp(line->start, DECLARATION, size) != 0)
        return 0;
    unsigned kind = kKinds.kind[line->start[size]];
    return kind == CommaByte || kind == TabByte || kind == SemicolonByte ? KIND_BIT(kind) : 0;
}

/* The end of the line ends its last field; quotes still open are
   faulty. */
void EndLine(Line *line)
{
    if (line->phase == InQuotes)
        QuoteFault(line, InQuotes);
    EndField(line);
    EndRun(&line->clues);
    unsigned long long count = line->fields.count;
    if (count > MATRIX_ENTRIES)
        count = line->lastFilled > MATRIX_ENTRIES ? line->lastFilled : MATRIX_ENTRIES;
    line->count = count;
    line->faultField = line->quoteFault;
    line->declared = line->mayDeclare ? DeclaredSeparators(line) : 0;
    if (line->first < 0 || line->first == '#')
        line->shape = LineSkipped;
    else if (line->declared != 0)
        line->shape = LineSkipped;
    else if (line->quoteFault != 0)
        line->shape = line->quoteFaultPhase == InQuotes ? LineQuoteNotClosed : LineTextAfterQuote;
    else if (count != MATRIX_ENTRIES)
        line->shape = LineFieldCount;
    else
        line->shape = LineOfNine;
    Terminate(&line->fields);
}

void CutLine(Line *line, const char *bytes, size_t count, unsigned separators)
{
    BeginLine(line, separators);
    CutBytes(line, (const unsigned char *)bytes, count);
    EndLine(line);
}
