// Determinant with its rounding points, and the result text.
#include "calc_text.h"
#include "determinant_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

using Texts = std::array<const char *, 9>;

const char kTen19[] = "10000000000000000000";
const char kTen38[] = "100000000000000000000000000000000000000";
const char kTen40[] = "10000000000000000000000000000000000000000";
const char kMinusTen40[] = "-10000000000000000000000000000000000000000";

Matrix3 FromTexts(const Texts &texts)
{
    Matrix3 m;
    for (size_t k = 0; k < 9; ++k)
        m.e[k] = ConvertEntry(texts[k]);
    return m;
}

std::string Describe(const Texts &texts)
{
    std::string out;
    for (size_t k = 0; k < 9; ++k)
        out += std::string(texts[k]) + (k == 8 ? "" : k % 3 == 2 ? " / " : " ");
    return out;
}

std::string TextOf(const Texts &texts)
{
    Matrix3 m = FromTexts(texts);
    return CalcText(ComputeDeterminant(&m));
}

TEST(Determinant, ResultTexts)
{
    struct Case {
        Texts entries;
        const char *want;
    };
    const Case cases[] = {
        {{"123456", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 123456"},
        {{"1234567", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 1.23457e+006"},
        {{"0.0001", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 0.0001"},
        {{"-0.00001", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: -1e-005"},
        {{kTen38, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 1e+038"},
        // Entries without digits are positive zero on every build, so no
        // negative zero reaches the text.
        {{"-.", "0", "0", "0", "1", "0", "-.", "0", "1"}, "Result: 0"},
        // Swapping two rows flips the sign.
        {{"4", "5", "6", "1", "2", "3", "7", "8", "10"}, "Result: 3"},
        // Overflow: an entry that became infinite, a product past the range,
        // and infinities that cancel.
        {{kTen40, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: inf"},
        {{kMinusTen40, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: -inf"},
        {{kTen19, "0", "0", "0", kTen19, "0", "0", "0", kTen19}, "Result: inf"},
        {{kTen40, "0", "0", kTen40, "1", "0", "0", "0", "1"}, "Result: nan"},
    };
    for (const DeterminantRow &row : kDeterminantTable) {
        Texts entries;
        std::copy(std::begin(row.entries), std::end(row.entries), entries.begin());
        EXPECT_EQ(TextOf(entries), row.text) << "entries " << Describe(entries);
    }
    for (const Case &c : cases)
        EXPECT_EQ(TextOf(c.entries), c.want) << "entries " << Describe(c.entries);
}

// 1.1 ... 9.9 is singular in exact arithmetic, so only the rounding points
// give it a value; each way of getting them wrong gives another one.
TEST(Determinant, RoundingPointsDecideTheDigits)
{
    const Texts texts = {"1.1", "2.2", "3.3", "4.4", "5.5", "6.6", "7.7", "8.8", "9.9"};
    const Matrix3 m = FromTexts(texts);
    const float *a = m.e;

    const double unroundedMinors = ((double)a[0] * ((double)a[4] * a[8] - (double)a[5] * a[7]) -
                                    (double)a[3] * ((double)a[1] * a[8] - (double)a[2] * a[7])) +
                                   (double)a[6] * ((double)a[1] * a[5] - (double)a[2] * a[4]);
    const float allSingle =
        (a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7])) +
        a[6] * (a[1] * a[5] - a[2] * a[4]);
    double d[9];
    for (size_t k = 0; k < 9; ++k)
        d[k] = std::strtod(texts[k], nullptr);
    const double doubleEntries =
        (d[0] * (d[4] * d[8] - d[5] * d[7]) - d[3] * (d[1] * d[8] - d[2] * d[7])) +
        d[6] * (d[1] * d[5] - d[2] * d[4]);

    EXPECT_EQ(CalcText(ComputeDeterminant(&m)), "Result: 4.44531e-006");
    EXPECT_EQ(CalcText(static_cast<float>(unroundedMinors)), "Result: 3.89457e-006");
    EXPECT_EQ(CalcText(allSingle), "Result: 1.14441e-005");
    EXPECT_LT(std::fabs(doubleEntries), 1e-13);
    EXPECT_GT(std::fabs(doubleEntries), 1e-15);
}

// 97 * 172961 is 2^24 + 1, halfway between two singles. The other product
// nudges the exact minor above it by 1e-9: too little for double, which
// lands on the halfway point and ties to 2^24, but enough for 80-bit
// extended, which rounds up to 2^24 + 2. A build that leaks extended
// precision into the minor shows 9.38864e+007.
TEST(Determinant, MinorIsRoundedThroughDouble)
{
    const Texts texts = {"5.596062", "0", "0", "0", "97", "0.00001", "0", "-0.0001", "172961"};
    const Matrix3 m = FromTexts(texts);
    EXPECT_EQ(TextOf(texts), "Result: 9.38863e+007");

    typedef long double Extended;
    const float *a = m.e;
    const float extendedMinor = static_cast<float>((Extended)a[4] * a[8] - (Extended)a[5] * a[7]);
    if (sizeof(Extended) > sizeof(double)) {
        EXPECT_EQ(CalcText(static_cast<float>((double)a[0] * extendedMinor)), "Result: 9.38864e+007");
    }
}

TEST(FormatResult, Texts)
{
    struct Case {
        float value;
        const char *want;
    };
    const Case cases[] = {
        {0.0f, "Result: 0"},
        {-0.0f, "Result: -0"},
        {0.5f, "Result: 0.5"},
        {100000.0f, "Result: 100000"},
        {999999.0f, "Result: 999999"},
        {9999995.0f, "Result: 1e+007"},
        {1000000.0f, "Result: 1e+006"},
        {0.0001f, "Result: 0.0001"},
        {0.00009999999f, "Result: 0.0001"},
        {9.99999e-5f, "Result: 9.99999e-005"},
        {1.5e-5f, "Result: 1.5e-005"},
        {FLT_MAX, "Result: 3.40282e+038"},
        {-FLT_MAX, "Result: -3.40282e+038"},
        {FLT_MIN, "Result: 1.17549e-038"},
        {1.40129846e-45f, "Result: 1.4013e-045"},
        {INFINITY, "Result: inf"},
        {-INFINITY, "Result: -inf"},
        {NAN, "Result: nan"},
        {-NAN, "Result: nan"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcText(c.value), c.want) << "value " << c.value;
}

TEST(FormatResult, StaysWithinTheBuffer)
{
    // A buffer too small for the widened exponent keeps the library's own
    // (terminated) text rather than running past the end.
    char small[13];
    FormatResult(1e9f, small, sizeof small);
    EXPECT_STREQ(small, "Result: 1e+0");
    char exact[15];
    FormatResult(1e9f, exact, sizeof exact);
    EXPECT_STREQ(exact, "Result: 1e+009");
}

}  // namespace
