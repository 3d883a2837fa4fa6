/*
 * Recomputes entries, determinants and result texts with MPFR, so that each rounding happens at a
 * chosen precision and exactly once. A text is rounded to 53 bits and then to 24; a determinant
 * takes the same two steps for its minors and its result. Each inexact step runs while an
 * ExponentRange holds MPFR's limits at those of the target format, and ends in mpfr_subnormalize.
 */
#include "reference.h"

#include <mpfr.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace reference
{

namespace
{

// MPFR's exponent range, narrowed to one IEEE format for the duration of a
// rounding so that mpfr_subnormalize rounds subnormals exactly once.
class ExponentRange
{
  public:
    // MPFR keeps these limits as global or per-thread state, so the old ones are saved here and
    // put back by the destructor. Its significands lie in [1/2, 1): an emin of -148 makes 2^-149
    // the smallest positive value.
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax())
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExponentRange(const ExponentRange &) = delete;
    ExponentRange &operator=(const ExponentRange &) = delete;

  private:
    mpfr_exp_t emin_, emax_;
};

// binary64: 53 bits, values below 2^1024, smallest subnormal 2^-1074.
constexpr mpfr_exp_t kDoubleEmin = -1073, kDoubleEmax = 1024;
// binary32: 24 bits, values below 2^128, smallest subnormal 2^-149.
constexpr mpfr_exp_t kSingleEmin = -148, kSingleEmax = 128;

// Owns one mpfr_t; a copy would clear the same memory twice, so copying is deleted.
class Number
{
  public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value, precision); }
    ~Number() { mpfr_clear(value); }
    Number(const Number &) = delete;
    Number &operator=(const Number &) = delete;
    mpfr_t value;
};

float ToSingle(double value)
{
    ExponentRange range(kSingleEmin, kSingleEmax);
    Number single(24);
    int ternary = mpfr_set_d(single.value, value, MPFR_RNDN);
    // The ternary value tells which way the 24-bit rounding went, so a result in the subnormal
    // range is rounded from the exact value and not a second time from the rounded one.
    ternary = mpfr_subnormalize(single.value, ternary, MPFR_RNDN);
    return mpfr_get_flt(single.value, MPFR_RNDN);
}

// a*d - b*c: both products exact at 53 bits, the difference rounded once.
double ProductDifference(float a, float d, float b, float c, bool add)
{
    // Two 24-bit significands multiply to at most 48 bits, so both products fit in 53 and their
    // ternary values are 0.
    ExponentRange range(kDoubleEmin, kDoubleEmax);
    Number x(53), y(53), p(53), q(53), r(53);
    mpfr_set_flt(x.value, a, MPFR_RNDN);
    mpfr_set_flt(y.value, d, MPFR_RNDN);
    int exact = mpfr_mul(p.value, x.value, y.value, MPFR_RNDN);
    mpfr_set_flt(x.value, b, MPFR_RNDN);
    mpfr_set_flt(y.value, c, MPFR_RNDN);
    exact |= mpfr_mul(q.value, x.value, y.value, MPFR_RNDN);
    if (exact != 0) {
        std::fprintf(stderr, "reference: a product of singles was not exact at 53 bits\n");
        std::abort();
    }
    int ternary = add ? mpfr_add(r.value, p.value, q.value, MPFR_RNDN)
                      : mpfr_sub(r.value, p.value, q.value, MPFR_RNDN);
    ternary = mpfr_subnormalize(r.value, ternary, MPFR_RNDN);
    return mpfr_get_d(r.value, MPFR_RNDN);
}

// x + a*b with the product exact and the sum rounded once at 53 bits.
double AddProduct(double x, float a, float b)
{
    ExponentRange range(kDoubleEmin, kDoubleEmax);
    Number s(53), u(53), v(53), p(53), r(53);
    mpfr_set_d(s.value, x, MPFR_RNDN);
    mpfr_set_flt(u.value, a, MPFR_RNDN);
    mpfr_set_flt(v.value, b, MPFR_RNDN);
    if (mpfr_mul(p.value, u.value, v.value, MPFR_RNDN) != 0) {
        std::fprintf(stderr, "reference: a product of singles was not exact at 53 bits\n");
        std::abort();
    }
    int ternary = mpfr_add(r.value, s.value, p.value, MPFR_RNDN);
    ternary = mpfr_subnormalize(r.value, ternary, MPFR_RNDN);
    return mpfr_get_d(r.value, MPFR_RNDN);
}

}  // namespace

float Entry(const std::string &text)
{
    if (text.find_first_of("0123456789") == std::string::npos)
        return 0.0f;
    double value;
    {
        ExponentRange range(kDoubleEmin, kDoubleEmax);
        Number d(53);
        int ternary = mpfr_strtofr(d.value, text.c_str(), nullptr, 10, MPFR_RNDN);
        ternary = mpfr_subnormalize(d.value, ternary, MPFR_RNDN);
        value = mpfr_get_d(d.value, MPFR_RNDN);
    }
    // The second rounding starts from the double, not the text: 1 + 2^-24 plus a tiny tail becomes
    // 1 + 2^-24, which then ties to even and gives 1.
    return ToSingle(value);
}

// Expands along the first column. For 1 2 3 / 4 5 6 / 7 8 10 the minors are 2, -4 and -3, the
// difference is 1*2 - 4*(-4) = 18, and 18 + 7*(-3) = -3.
float Determinant(const Matrix3 &m)
{
    const float *a = m.e;
    float m1 = ToSingle(ProductDifference(a[4], a[8], a[5], a[7], false));
    float m2 = ToSingle(ProductDifference(a[1], a[8], a[2], a[7], false));
    float m3 = ToSingle(ProductDifference(a[1], a[5], a[2], a[4], false));
    double difference = ProductDifference(a[0], m1, a[3], m2, false);
    return ToSingle(AddProduct(difference, a[6], m3));
}

std::string ResultText(float value)
{
    if (std::isnan(value))
        return "Result: nan";
    if (std::isinf(value))
        return value < 0 ? "Result: -inf" : "Result: inf";
    char buffer[64];
    std::to_chars_result r = std::to_chars(
        buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 6);
    std::string number(buffer, r.ptr);
    size_t e = number.find('e');
    if (e != std::string::npos) {
        // Skips the 'e' and the sign, then pads to three digits: 1e-06 becomes 1e-006.
        std::string digits = number.substr(e + 2);
        while (digits.size() < 3)
            digits.insert(0, 1, '0');
        number = number.substr(0, e + 2) + digits;
    }
    return "Result: " + number;
}

}  // namespace reference
