#include "determinant.h"

#include "build_guard.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#define EXPONENT_DIGITS 3

/* A product of two singles is exact in double; the difference is the one
   rounding to double, then the minor is rounded to single. */
static float Minor(float a, float d, float b, float c)
{
    return (float)((double)a * d - (double)b * c);
}

float ComputeDeterminant(const Matrix3 *m)
{
    const float *a = m->e;
    float m1 = Minor(a[4], a[8], a[5], a[7]);
    float m2 = Minor(a[1], a[8], a[2], a[7]);
    float m3 = Minor(a[1], a[5], a[2], a[4]);
    /* The subtraction first, then the addition, each rounded to double;
       only the total is rounded to single. */
    return (float)(((double)a[0] * m1 - (double)a[3] * m2) + (double)a[6] * m3);
}

/* C libraries disagree on the exponent: glibc and MinGW write at least two
   digits, the old Windows runtime three. Pad it to three so that every build
   shows the same text. */
static void WidenExponent(char *number, size_t room)
{
    char *e = strchr(number, 'e');
    if (e == NULL)
        return;
    char *digits = e + 2;
    size_t count = strlen(digits);
    if (count >= EXPONENT_DIGITS)
        return;
    size_t pad = EXPONENT_DIGITS - count;
    if ((size_t)(digits - number) + count + pad + 1 > room)
        return;
    memmove(digits + pad, digits, count + 1);
    memset(digits, '0', pad);
}

void FormatResult(float det, char *buffer, size_t size)
{
    /* Spelled out here: runtimes write 1.#INF, -nan(ind) or a signed NaN. */
    if (isnan(det)) {
        snprintf(buffer, size, RESULT_PREFIX "nan");
        return;
    }
    if (isinf(det)) {
        snprintf(buffer, size, det < 0 ? RESULT_PREFIX "-inf" : RESULT_PREFIX "inf");
        return;
    }
    int length = snprintf(buffer, size, RESULT_PREFIX "%g", (double)det);
    size_t prefix = sizeof RESULT_PREFIX - 1;
    if (length > 0 && (size_t)length < size)
        WidenExponent(buffer + prefix, size - prefix);
}
