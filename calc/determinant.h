#ifndef QUOBRIX_DETERMINANT_H
#define QUOBRIX_DETERMINANT_H

#include <stddef.h>

#define MATRIX_ORDER 3
#define MATRIX_ENTRIES (MATRIX_ORDER * MATRIX_ORDER)

/* Entries in row-major order: e[k] belongs to field IDC_A11 + k. */
struct Matrix3 {
    float e[MATRIX_ENTRIES];
};

float ComputeDeterminant(const Matrix3 *m);

#define RESULT_PREFIX "Result: "

/* Writes "Result: %g" with a three-digit exponent, or "Result: inf",
   "Result: -inf" or "Result: nan". */
void FormatResult(float det, char *buffer, size_t size);

#endif
