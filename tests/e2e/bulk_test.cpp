// Many matrices through the running program, compared with the calculation
// code built into this driver.
//
// This test checks bulk results, not input: it sets the field texts with
// WM_SETTEXT and sends the Calculate command as WM_COMMAND (synchronously,
// so the label is final when the call returns). Typing and clicking are
// covered by the other tests. The driver's copy of calc/ is the same
// Windows build as the program's; that this build agrees with the host
// build is what the unit tests, run on both, establish.
#include "harness.h"
#include "matrices.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using e2e::Generator;
using e2e::Quobrix;
using e2e::Show;
using Texts = std::vector<std::string>;

std::string Expected(const Texts &texts, float *det)
{
    Matrix3 m;
    for (int k = 0; k < 9; ++k)
        m.e[k] = ConvertEntry(texts[static_cast<size_t>(k)].c_str());
    *det = ComputeDeterminant(&m);
    char buffer[TEXT_BUFFER_SIZE];
    FormatResult(*det, buffer, sizeof buffer);
    return buffer;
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
        for (int k = 0; k < 9; ++k) {
            DWORD_PTR ignored;
            SendMessageTimeoutA(app.item(1001 + k), WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>(texts[static_cast<size_t>(k)].c_str()),
                                SMTO_ABORTIFHUNG, e2e::kWaitMs, &ignored);
        }
        DWORD_PTR ignored;
        ASSERT_TRUE(SendMessageTimeoutA(app.dialog(), WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(app.item(1010)), SMTO_ABORTIFHUNG,
                                        e2e::kWaitMs, &ignored))
            << "matrix " << i << ": no answer to the Calculate command within " << e2e::kWaitMs
            << " ms (hung?)";
        ASSERT_EQ(app.OwnedPopup(), nullptr) << "matrix " << i << ": a warning box opened";
        float det;
        const std::string want = Expected(texts, &det), got = app.Label();
        inf += std::isinf(det);
        nan += std::isnan(det);
        tiny += det != 0 && std::fabs(det) < FLT_MIN;
        if (got != want && ++failures <= 20) {
            std::string described;
            for (int k = 0; k < 9; ++k)
                described += Show(texts[static_cast<size_t>(k)]) + (k % 3 == 2 ? " / " : " ");
            ADD_FAILURE() << "matrix " << i << " (kind " << i % kKinds << ") " << described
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
