// Many matrices through the running program, compared with the calculation
// code built into this driver.
//
// This test checks bulk results, not input: it sets the field texts with
// WM_SETTEXT and sends the Calculate command as WM_COMMAND (synchronously,
// so the label is final when the call returns). Typing and clicking are
// covered by the other tests. The driver's copy of calc/ is the same
// Windows build as the program's; that this build agrees with the host
// build is what the unit tests, run on both, establish.
#include "calc_text.h"
#include "harness.h"
#include "matrices.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using e2e::Generator;
using e2e::Quobrix;
using e2e::Show;
using e2e::Texts;

// The value a result text shows, to count the corners that the generator
// reaches: six digits tell infinities, NaN and subnormal results apart (a
// normal result within a millionth of the smallest normal single would
// count as subnormal).
double ValueOf(const std::string &label)
{
    return std::strtod(label.c_str() + std::strlen("Result: "), nullptr);
}

TEST(Bulk, SeededMatricesGiveTheSameTextsAsTheCalculationCode)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    Generator gen(20261222u);
    constexpr int kMatrices = 400, kKinds = 8;
    int inf = 0, nan = 0, tiny = 0, failures = 0;
    for (int i = 0; i < kMatrices; ++i) {
        const Texts texts = gen.Matrix(i % kKinds);
        std::string why;
        ASSERT_TRUE(app.SetAll(texts, &why)) << "matrix " << i << ": " << why;
        ASSERT_TRUE(app.SendCalculate())
            << "matrix " << i << ": no answer to the Calculate command within " << e2e::kWaitMs
            << " ms (hung?)";
        ASSERT_EQ(app.OwnedPopup(), nullptr) << "matrix " << i << ": a warning box opened";
        const std::string want = CalcTexts(texts).text, got = app.Label();
        const double det = ValueOf(want);
        inf += std::isinf(det);
        nan += std::isnan(det);
        tiny += det != 0 && std::fabs(det) < FLT_MIN;
        if (got != want && ++failures <= 20) {
            ADD_FAILURE() << "matrix " << i << " (kind " << i % kKinds << ") "
                          << e2e::Describe(texts)
                          << ": expected " << Show(want) << ", the program shows " << Show(got);
        }
    }
    EXPECT_EQ(failures, 0) << "of " << kMatrices << " matrices";
    // The generator must reach the corners it is there for.
    EXPECT_GT(inf, 5) << "matrices that overflow";
    EXPECT_GT(tiny, 5) << "subnormal results";
    RecordProperty("overflowing", inf);
    RecordProperty("nan", nan);
}

}  // namespace
