#include "numbers.h"

#include "build_guard.h"

#include <fast_float/fast_float.h>

#include <math.h>
#include <stdint.h>
#include <string.h>
#include <system_error>

/* Up to 15 digits make a whole number below 2^53, and 10^15 is a double
   too, so their quotient is the one rounding of the exact value that
   strtod gives. */
#define EXACT_DIGITS 15
/* Digits that a 32-bit number holds, whatever they are. */
#define DIGITS_IN_32_BITS 9

static const double kExactPowersOfTen[EXACT_DIGITS + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
};

/* The digits of text[begin..end), at most DIGITS_IN_32_BITS, as a whole
   number and their count; a point among them is noted in point and
   counted in points, without a branch, as their places vary from text to
   text. */
static int32_t WholeNumber(const char *text, int begin, int end, int *digits, int *point,
                           int *points)
{
    int32_t number = 0;
    *digits = end - begin;
    for (int i = begin; i < end; ++i) {
        bool isPoint = text[i] == '.';
        bool isDigit = (unsigned)(text[i] - '0') <= 9;
        number = isDigit ? number * 10 + (text[i] - '0') : number;
        *digits -= isDigit ? 0 : 1;
        *point = isPoint ? i : *point;
        *points += isPoint ? 1 : 0;
    }
    return number;
}

/* The double of a text of a minus sign or none, then 1 to EXACT_DIGITS
   digits with at most one point among them; false for any other text. Two
   32-bit halves, which 32-bit x86 adds up quicker than one 64-bit number,
   make the whole number exactly. */
static bool ConvertShortText(const char *text, int length, double *value)
{
    bool negative = text[0] == '-';
    int start = negative ? 1 : 0;
    if (length - start > EXACT_DIGITS + 1)
        return false;
    int split = length - start > DIGITS_IN_32_BITS ? start + DIGITS_IN_32_BITS : length;
    int highDigits, lowDigits;
    int point = length, points = 0;
    int32_t high = WholeNumber(text, start, split, &highDigits, &point, &points);
    int32_t low = WholeNumber(text, split, length, &lowDigits, &point, &points);
    int digits = highDigits + lowDigits;
    /* Any byte but digits and one point is not this way's to read. */
    if (digits == 0 || digits > EXACT_DIGITS || points > 1 || digits + points < length - start)
        return false;
    double whole = high * kExactPowersOfTen[lowDigits] + low;
    int fraction = point < length ? length - 1 - point : 0;
    double magnitude = whole / kExactPowersOfTen[fraction];
    *value = negative ? -magnitude : magnitude;
    return true;
}

float ConvertEntryQuickly(const char *text, int length)
{
    double exact;
    if (ConvertShortText(text, length, &exact))
        return (float)exact;
    /* Correctly rounded to the nearest double, as strtod is, then to the
       nearest single: ConvertEntry's two roundings. The text has no
       exponent, and a value out of range is infinity, a subnormal or zero
       as there. */
    double value = 0;
    fast_float::from_chars_result read =
        fast_float::from_chars(text, text + length, value, fast_float::chars_format::fixed);
    if (read.ec == std::errc() && read.ptr == text + length)
        return (float)value;
    /* Whatever else the entry rules accept, texts without digits among
       them, converts as the dialog converts it. */
    return ConvertEntry(text);
}

#define RESULT_DIGITS 6
#define SIX_DIGITS_END 1000000
/* The longest text, "Result: -1.23457e-045", and its zero byte. */
#define RESULT_TEXT_SIZE 22
/* The scaled value is within 2^-31 of the exact one (two roundings of a
   number below 2^21); a fraction this near one half is left to the exact
   conversion. */
#define TIE_MARGIN (1.0 / (1 << 20))

/* Each the double nearest to it: a float times or over one of them has six
   digits before the point. */
static const double kPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
    1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
    1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38,
    1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50,
};

static double TimesPowerOfTen(double value, int power)
{
    return power >= 0 ? value * kPowersOfTen[power] : value / kPowersOfTen[-power];
}

/* The six significant digits of a finite value above zero, rounded to
   nearest, as a number of six digits, and the decimal exponent of the
   first. False for a value too near a tie between two roundings to tell
   which one is nearer. */
static bool RoundToSixDigits(double value, uint32_t *digits, int *exponent)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    int binary = (int)(bits >> 52) - 1023;
    /* floor(binary * log10(2)), exact for every exponent of a float: the
       value lies between 10^decimal and 2 * 10^(decimal + 1). */
    int decimal = (binary * 78913) >> 18;
    double scaled = TimesPowerOfTen(value, RESULT_DIGITS - 1 - decimal);
    if (scaled >= SIX_DIGITS_END) {
        ++decimal;
        scaled = TimesPowerOfTen(value, RESULT_DIGITS - 1 - decimal);
    }
    double whole = (double)(int32_t)scaled;
    double fraction = scaled - whole;
    if (fabs(fraction - 0.5) < TIE_MARGIN)
        return false;
    *digits = (uint32_t)whole + (fraction > 0.5 ? 1 : 0);
    if (*digits == SIX_DIGITS_END) {
        *digits /= 10;
        ++decimal;
    }
    *exponent = decimal;
    return true;
}

static char *WriteExponentForm(char *out, const char *digits, int significant, int exponent)
{
    *out++ = digits[0];
    if (significant > 1) {
        *out++ = '.';
        memcpy(out, digits + 1, (size_t)significant - 1);
        out += significant - 1;
    }
    /* A float's decimal exponent has at most two digits, so three is one
       zero and two digits. */
    int magnitude = exponent < 0 ? -exponent : exponent;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    *out++ = '0';
    *out++ = (char)('0' + magnitude / 10);
    *out++ = (char)('0' + magnitude % 10);
    return out;
}

static char *WriteFixedForm(char *out, const char *digits, int significant, int exponent)
{
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int zeros = -exponent - 1; zeros > 0; --zeros)
            *out++ = '0';
        memcpy(out, digits, (size_t)significant);
        return out + significant;
    }
    int whole = exponent + 1;
    memcpy(out, digits, (size_t)whole);
    out += whole;
    if (significant > whole) {
        *out++ = '.';
        memcpy(out, digits + whole, (size_t)(significant - whole));
        out += significant - whole;
    }
    return out;
}

/* %g's layout: exponent form below 10^-4 and from 10^6 on, trailing zeros
   and a trailing point dropped. */
static char *WriteSixDigits(char *out, uint32_t number, int exponent)
{
    char digits[RESULT_DIGITS];
    for (int i = RESULT_DIGITS - 1; i >= 0; --i) {
        digits[i] = (char)('0' + number % 10);
        number /= 10;
    }
    int significant = RESULT_DIGITS;
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;
    if (exponent < -4 || exponent >= RESULT_DIGITS)
        return WriteExponentForm(out, digits, significant, exponent);
    return WriteFixedForm(out, digits, significant, exponent);
}

void FormatResultQuickly(float det, char *buffer, size_t size)
{
    uint32_t digits;
    int exponent;
    double magnitude = fabs((double)det);
    if (size < RESULT_TEXT_SIZE || !isfinite(det) ||
        (det != 0 && !RoundToSixDigits(magnitude, &digits, &exponent))) {
        FormatResult(det, buffer, size);
        return;
    }
    char *out = buffer;
    memcpy(out, RESULT_PREFIX, sizeof RESULT_PREFIX - 1);
    out += sizeof RESULT_PREFIX - 1;
    if (signbit(det))
        *out++ = '-';
    if (det == 0)
        *out++ = '0';
    else
        out = WriteSixDigits(out, digits, exponent);
    *out = '\0';
}

const NumberTexts kQuickNumbers = {ConvertEntryQuickly, FormatResultQuickly};
