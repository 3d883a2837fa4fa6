#include "entry.h"

#include "build_guard.h"

#include <ctype.h>
#include <stdlib.h>

static bool IsDecimalDigit(char c)
{
    /* Bytes 0x80 and above are code-page letters, never digits; keeping them
       away from isdigit also keeps a negative char out of it. */
    unsigned char byte = (unsigned char)c;
    return byte < 0x80 && isdigit(byte);
}

int FirstRejectedCharacter(const char *text, int length)
{
    int points = 0;
    /* Digits first: nearly every character is one. */
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (IsDecimalDigit(c))
            continue;
        if (c == '.' && points == 0 && i > 0)
            points = 1;
        else if (c != '-' || i != 0)
            return i;
    }
    return length;
}

/* The check, and where it stopped. */
static EntryCheck CheckEntryTextAt(const char *text, int length, int *rejected)
{
    *rejected = length;
    if (length == 0)
        return Empty;
    if (length > ENTRY_TEXT_MAX)
        return Invalid;
    *rejected = FirstRejectedCharacter(text, length);
    return *rejected == length ? Valid : Invalid;
}

EntryCheck CheckEntryText(const char *text, int length)
{
    int rejected;
    return CheckEntryTextAt(text, length, &rejected);
}

float ConvertEntry(const char *text)
{
    /* Rounded twice on purpose: strtod to the nearest double, then to the
       nearest single. ERANGE does not matter: out-of-range values are meant
       to become infinity, a subnormal or zero. */
    char *end;
    double value = strtod(text, &end);
    /* "-" and "-." hold no digits and are zero; MinGW's strtod would make
       "-." a negative zero, which could print as "-0" on Windows only. */
    if (end == text)
        return 0.0f;
    return (float)value;
}

static bool ReadMatrix(const NumberTexts *numbers, ReadEntryText read, const void *context,
                       char *buffer, Matrix3 *matrix, EntryFault *fault)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        int length = read(k, buffer, context);
        int rejected;
        EntryCheck check = CheckEntryTextAt(buffer, length, &rejected);
        if (check != Valid) {
            const char *warning = check == Empty ? WARNING_EMPTY : WARNING_MALFORMED;
            *fault = EntryFault{k, check, warning, rejected};
            return false;
        }
        matrix->e[k] = numbers->convert(buffer, length);
    }
    return true;
}

bool CalculateResultTextWith(const NumberTexts *numbers, ReadEntryText read, const void *context,
                             char *buffer, EntryFault *fault)
{
    Matrix3 matrix;
    if (!ReadMatrix(numbers, read, context, buffer, &matrix, fault))
        return false;
    numbers->format(ComputeDeterminant(&matrix), buffer, TEXT_BUFFER_SIZE);
    return true;
}

/* strtod finds the end of the text itself. */
static float ConvertEntryText(const char *text, int)
{
    return ConvertEntry(text);
}

static const NumberTexts kDialogNumbers = {ConvertEntryText, FormatResult};

bool CalculateResultText(ReadEntryText read, const void *context, char *buffer, EntryFault *fault)
{
    return CalculateResultTextWith(&kDialogNumbers, read, context, buffer, fault);
}
