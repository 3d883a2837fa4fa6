// Exact reference for the calculation code, built on MPFR and sharing no
// code with calc/: it is what the golden hashes and the differential tests
// are measured against.
#ifndef QUOBRIX_FIDELITY_REFERENCE_H
#define QUOBRIX_FIDELITY_REFERENCE_H

#include "determinant.h"

#include <string>

namespace reference
{

// Decimal text to the nearest double, then to the nearest single, each
// correctly rounded with subnormals; a text without digits is +0.
float Entry(const std::string &text);

// The determinant with each difference and sum rounded to 53 bits and the
// minors and the result rounded to single.
float Determinant(const Matrix3 &m);

// "Result: " and the value to six significant digits in %g's layout with a
// three-digit exponent, or "inf", "-inf", "nan".
std::string ResultText(float value);

}  // namespace reference

#endif
