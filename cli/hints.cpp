#include "hints.h"

#include <string.h>

static const char SEMICOLON_HINT[] =
    "; fields are separated by commas, tabs or spaces, or by \";\" after a first line \"sep=;\"";
static const char DECIMAL_POINT[] = "the decimal point is \".\"";
static const char NO_THOUSANDS[] = "numbers have no thousands separator";
static const char INDEX_HINT[] = "; the first field may be an index column";
static const char COMMA_SEPARATES[] = "; a comma separates fields, and ";
static const char UTF16_HINT[] = "; the input looks like UTF-16 without a byte-order mark";

/* UTF-16 of ASCII text has a NUL byte in every unit: at least a third of
   the line's first bytes are. */
static bool LooksLikeUtf16(const Line *line)
{
    size_t kept = line->length < SHOWN_LINE_KEPT ? (size_t)line->length : SHOWN_LINE_KEPT;
    size_t zeros = 0;
    for (size_t i = 0; i < kept; ++i)
        zeros += line->start[i] == 0 ? 1 : 0;
    return zeros >= 2 && zeros * 3 >= kept;
}

/* A semicolon where a separator was meant, and decimal commas beside it. */
static void SemicolonHint(Text *text, const Line *line)
{
    Add(text, "%s%s%s", SEMICOLON_HINT, line->clues.decimalComma ? ", and " : "",
        line->clues.decimalComma ? DECIMAL_POINT : "");
}

/* A comma that groups digits: more commas, or a point, after it. */
static bool Grouped(const char *comma, int length)
{
    return memchr(comma + 1, ',', (size_t)length - 1) != NULL ||
           memchr(comma + 1, '.', (size_t)length - 1) != NULL;
}

void AddEntryHint(Text *text, const Line *line, const char *field, int length, int at)
{
    char c = field[at];
    if ((c == 'e' || c == 'E') && at > 0)
        Add(text, "; exponents are not accepted");
    else if (c == ',')
        Add(text, "; %s", Grouped(field + at, length - at) ? NO_THOUSANDS : DECIMAL_POINT);
    else if (c == ';')
        SemicolonHint(text, line);
    else if (c == '.')
        Add(text, at == 0 ? "; a point may not come first" : "; only one point is accepted");
    else if (c == '-')
        Add(text, "; a minus sign only at the start");
    else if (c == '\0' && LooksLikeUtf16(line))
        Add(text, UTF16_HINT);
}

static bool IsWholeNumber(const Fields *fields, int k)
{
    for (int i = 0; i < fields->length[k]; ++i)
        if (fields->text[k][i] < '0' || fields->text[k][i] > '9')
            return false;
    return fields->length[k] <= ENTRY_TEXT_MAX;
}

/* Nine fields after a first one that numbers the rows, where the entries
   are not whole numbers too, or after the empty header of those
   numbers. */
static bool IndexColumn(const Line *line)
{
    const Fields *fields = &line->fields;
    return line->count == MATRIX_ENTRIES + 1 && IsWholeNumber(fields, 0) &&
           (fields->length[0] == 0 || !IsWholeNumber(fields, 1));
}

/* Semicolons, decimal commas or grouped digits beside other separators,
   an index column, or UTF-16 read as bytes. */
void AddLineHint(Text *text, const Line *line)
{
    bool commas = (line->separators & KIND_BIT(CommaByte)) != 0;
    if (line->clues.semicolon)
        SemicolonHint(text, line);
    else if (commas && line->clues.otherSeparator &&
             (line->clues.grouped || line->clues.decimalComma))
        Add(text, "%s%s", COMMA_SEPARATES, line->clues.grouped ? NO_THOUSANDS : DECIMAL_POINT);
    else if (IndexColumn(line))
        Add(text, INDEX_HINT);
    if (LooksLikeUtf16(line))
        Add(text, UTF16_HINT);
}
