#include "answer.h"

#include "hints.h"
#include "numbers.h"
#include "text.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define WARNING_PREFIX "Warning: "

/* Characters that a person cannot tell apart from a blank, a minus sign,
   a digit or a point, named as the Unicode standard names them: single
   ones, and runs of digits named PREFIX and the digit's name. */
struct CharacterName {
    unsigned code;
    const char *name;
};

struct DigitRun {
    unsigned first;
    unsigned count;
    unsigned firstDigit;
    const char *prefix;
};

#include "lookalikes.h"

static const char *const kDigitNames[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                          "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

bool AnswerEntries(ReadEntryText read, const void *context, char *out, EntryFault *fault)
{
    if (CalculateResultTextWith(&kQuickNumbers, read, context, out, fault))
        return true;
    snprintf(out, ANSWER_SIZE, WARNING_PREFIX "row %d, column %d: %s",
             fault->index / MATRIX_ORDER + 1, fault->index % MATRIX_ORDER + 1, fault->warning);
    return false;
}

#define SHORT_COPY 16

static int ReadLineField(int k, char *buffer, const void *context)
{
    const Fields *fields = (const Fields *)context;
    int length = fields->length[k];
    /* Most fields are shorter than a block of SHORT_COPY bytes, which is
       copied without a call; both buffers hold more than that. */
    if (length < SHORT_COPY)
        memcpy(buffer, fields->text[k], SHORT_COPY);
    else if (length <= ENTRY_TEXT_MAX)
        memcpy(buffer, fields->text[k], (size_t)length + 1);
    return length;
}

static bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

/* The length of the UTF-8 character that bytes begin with, and its code
   point; 0 for a byte that begins none within count bytes. */
static size_t Utf8Character(const unsigned char *bytes, size_t count, unsigned *code)
{
    unsigned char lead = bytes[0];
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    size_t size = InRange(lead, 0xC2, 0xDF)   ? 2
                  : InRange(lead, 0xE0, 0xEF) ? 3
                  : InRange(lead, 0xF0, 0xF4) ? 4
                                              : 0;
    if (size == 0 || size > count)
        return 0;
    /* No overlong forms, surrogates or code points beyond U+10FFFF. */
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (!InRange(bytes[1], low, high))
        return 0;
    unsigned value = lead & (0x7Fu >> size);
    for (size_t i = 1; i < size; ++i) {
        if (!InRange(bytes[i], 0x80, 0xBF))
            return 0;
        value = value << 6 | (bytes[i] & 0x3Fu);
    }
    *code = value;
    return size;
}

static bool IsHexDigit(unsigned char byte)
{
    return InRange(byte, '0', '9') || InRange(byte, 'A', 'F') || InRange(byte, 'a', 'f');
}

/* ": " and the bytes as a C string literal would show them, up to
   SHOWN_TEXT_MAX of them: a UTF-8 character as \u or \U and its code
   point, other bytes outside printable ASCII as \x (a hex digit after one
   goes into a literal of its own, as C would otherwise read it as part of
   the escape), then the length where the text is cut. kept bytes are
   there of the text's length; capped: the length is only that it is over
   ENTRY_TEXT_MAX. */
static void ShowBytes(Text *text, const unsigned char *bytes, size_t kept,
                      unsigned long long length, bool capped)
{
    Add(text, ": \"");
    size_t i = 0;
    while (i < kept) {
        unsigned code;
        size_t size = Utf8Character(bytes + i, kept - i, &code);
        if (i + (size > 0 ? size : 1) > SHOWN_TEXT_MAX)
            break;
        unsigned char c = bytes[i];
        i += size > 0 ? size : 1;
        if (size > 1)
            Add(text, code < 0x10000 ? "\\u%04X" : "\\U%08X", code);
        else if (c == '"' || c == '\\')
            Add(text, "\\%c", c);
        else if (c == '\t' || c == '\r' || c == '\n')
            Add(text, c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\n");
        else if (c < 0x20 || c >= 0x7F)
            Add(text,
                i < kept && i < SHOWN_TEXT_MAX && IsHexDigit(bytes[i]) ? "\\x%02X\" \"" : "\\x%02X",
                c);
        else
            Add(text, "%c", c);
    }
    Add(text, "\"");
    if (capped)
        Add(text, "... (over %d bytes)", ENTRY_TEXT_MAX);
    else if (length > i)
        Add(text, "... (%llu bytes)", length);
}

/* " " and the character's name, where it passes for another. */
static void AddName(Text *text, unsigned code)
{
    for (const CharacterName &known : kLookalikes)
        if (known.code == code)
            Add(text, " %s%s", known.name, code == 0xFEFF ? " (a byte-order mark)" : "");
    for (const DigitRun &run : kLookalikeDigits)
        if (code >= run.first && code - run.first < run.count)
            Add(text, " %s%s", run.prefix, kDigitNames[run.firstDigit + code - run.first]);
}

/* The character: printable ASCII as itself, any other valid UTF-8 by its
   code point (and name, where it passes for another), else the byte. */
static void NameCharacter(Text *text, const unsigned char *bytes, size_t count)
{
    unsigned code;
    size_t size = Utf8Character(bytes, count, &code);
    if (size == 0) {
        Add(text, "byte 0x%02X", bytes[0]);
        return;
    }
    if (code >= 0x20 && code < 0x7F) {
        Add(text, code == '"' || code == '\\' ? "\"\\%c\"" : "\"%c\"", (char)code);
        return;
    }
    Add(text, "U+%04X", code);
    AddName(text, code);
}

/* ", row R, column C: " and the warning, then the text at fault and the
   first character the rules do not accept. */
static void ReportEntry(Text *report, const Line *line, const EntryFault *fault, const char *out)
{
    Add(report, ", %s", out + sizeof WARNING_PREFIX - 1);
    if (fault->check != Invalid)
        return;
    const char *field = line->fields.text[fault->index];
    int length = line->fields.length[fault->index];
    const unsigned char *bytes = (const unsigned char *)field;
    size_t kept = (size_t)(length > ENTRY_TEXT_MAX ? ENTRY_TEXT_MAX : length);
    ShowBytes(report, bytes, kept, (unsigned long long)length, length > ENTRY_TEXT_MAX);
    if (length > ENTRY_TEXT_MAX)
        return;
    int at = fault->rejected;
    Add(report, " at character %d: ", at + 1);
    NameCharacter(report, bytes + at, (size_t)(length - at));
    AddEntryHint(report, line, field, length, at);
}

/* A line that holds no nine fields: its problem on the output line, and
   the line itself on standard error. */
static void AnswerLineFault(const Line *line, Answer *answer)
{
    char problem[96];
    if (line->shape == LineQuoteNotClosed)
        snprintf(problem, sizeof problem, "no closing quote in field %llu", line->faultField);
    else if (line->shape == LineTextAfterQuote)
        snprintf(problem, sizeof problem, "text after the closing quote of field %llu",
                 line->faultField);
    else
        snprintf(problem, sizeof problem, "%llu %s, expected %d", line->count,
                 line->count == 1 ? "field" : "fields", MATRIX_ENTRIES);
    Text out = {answer->out, sizeof answer->out, 0};
    Text report = {answer->report, sizeof answer->report, 0};
    Add(&out, "Error: %s", problem);
    size_t hint = out.used;
    AddLineHint(&out, line);
    Add(&report, ": %s", problem);
    size_t kept = line->length < SHOWN_LINE_KEPT ? (size_t)line->length : SHOWN_LINE_KEPT;
    ShowBytes(&report, line->start, kept, line->length, false);
    Add(&report, "%s", answer->out + hint);
}

void AnswerLine(const Line *line, Answer *answer)
{
    answer->out[0] = '\0';
    answer->report[0] = '\0';
    answer->failed = line->shape != LineSkipped;
    if (line->shape == LineOfNine) {
        EntryFault fault;
        answer->failed = !AnswerEntries(ReadLineField, &line->fields, answer->out, &fault);
        if (answer->failed) {
            Text report = {answer->report, sizeof answer->report, 0};
            ReportEntry(&report, line, &fault, answer->out);
        }
    } else if (line->shape != LineSkipped) {
        AnswerLineFault(line, answer);
    }
}
