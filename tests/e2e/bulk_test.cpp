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

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;
using Texts = std::vector<std::string>;

// Texts built from raw 32-bit draws only, so the same seed gives the same
// matrices with any standard library.
class Generator
{
  public:
    explicit Generator(uint32_t seed) : engine_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }

    std::string Digits(int count, bool leading_nonzero = true)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += static_cast<char>('0' + (i == 0 && leading_nonzero ? 1 + Below(9) : Below(10)));
        return out;
    }
    std::string Sign() { return Below(2) != 0 ? "-" : ""; }

    // Integer part of `whole` digits, `fraction` digits after the point.
    std::string Decimal(int whole, int fraction)
    {
        std::string out = Sign() + (whole == 0 ? "0" : Digits(whole));
        if (fraction > 0)
            out += "." + Digits(fraction, false);
        return out;
    }
    // A number of about 10^exponent written out in full.
    std::string Magnitude(int exponent)
    {
        if (exponent >= 0)
            return Sign() + Digits(exponent + 1) + (Below(2) != 0 ? "." + Digits(3, false) : "");
        return Sign() + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + Digits(6);
    }

    Texts Matrix(int kind)
    {
        Texts m(9);
        switch (kind) {
        case 0:  // short integers
            for (auto &t : m)
                t = Sign() + std::to_string(Below(100));
            break;
        case 1:  // short decimals
            for (auto &t : m)
                t = Decimal(static_cast<int>(Below(3)), 1 + static_cast<int>(Below(2)));
            break;
        case 2:  // long decimals, beyond what single precision holds
            for (auto &t : m)
                t = Decimal(1 + static_cast<int>(Below(8)), 8 + static_cast<int>(Below(20)));
            break;
        case 3:  // near overflow: products of three entries around 10^38
            for (auto &t : m)
                t = Magnitude(11 + static_cast<int>(Below(3)));
            break;
        case 4:  // near underflow: around 10^-39 to 10^-45 and below
            for (auto &t : m)
                t = Magnitude(-13 - static_cast<int>(Below(4)));
            break;
        case 5: {  // singular: the third row is the sum of the first two
            int v[6];
            for (int &x : v)
                x = static_cast<int>(Below(199)) - 99;
            for (int k = 0; k < 6; ++k)
                m[static_cast<size_t>(k)] = std::to_string(v[k]);
            for (int k = 0; k < 3; ++k)
                m[static_cast<size_t>(6 + k)] = std::to_string(v[k] + v[3 + k]);
            break;
        }
        case 6: {  // near-singular: two proportional rows, one entry nudged
            for (int k = 0; k < 3; ++k) {
                const int x = static_cast<int>(Below(199)) - 99;
                m[static_cast<size_t>(k)] = std::to_string(x);
                m[static_cast<size_t>(3 + k)] = std::to_string(2 * x);
                m[static_cast<size_t>(6 + k)] = Decimal(2, 2);
            }
            m[3 + Below(3)] += "." + std::string(Below(5), '0') + "1";
            break;
        }
        default:  // the odd valid forms mixed with numbers
            for (auto &t : m) {
                static const char *const forms[] = {"-", "-.", "5.", "007", "-.5", "0", "-0"};
                t = Below(3) == 0 ? forms[Below(7)] : Decimal(1, static_cast<int>(Below(4)));
            }
            break;
        }
        return m;
    }

  private:
    std::mt19937 engine_;
};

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
