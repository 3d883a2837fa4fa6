// quobrix-cli's number texts against the dialog's, on this build's C
// library: ConvertEntryQuickly gives ConvertEntry's bits for the entry
// corpus of the fidelity checks and for texts made to be hard, and
// FormatResultQuickly gives FormatResult's text for the strided and
// boundary patterns and for exact ties. (Every one of the 2^32 patterns:
// tools/format-exhaustive.sh --cli.)
#include "corpus.h"
#include "entry_model.h"
#include "numbers.h"
#include "shown.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using fidelity::Bits;
using fidelity::ExactDecimal;
using fidelity::FromBits;
using fidelity::Hex32;

constexpr int kShownFailures = 20;

// The exact sum of two non-negative decimal texts.
std::string AddDecimals(const std::string &a, const std::string &b)
{
    auto split = [](const std::string &text, std::string &whole, std::string &fraction) {
        size_t point = text.find('.');
        whole = text.substr(0, point);
        fraction = point == std::string::npos ? "" : text.substr(point + 1);
    };
    std::string wa, fa, wb, fb;
    split(a, wa, fa);
    split(b, wb, fb);
    size_t wholeDigits = std::max(wa.size(), wb.size()) + 1;
    size_t fractionDigits = std::max(fa.size(), fb.size());
    std::string x = std::string(wholeDigits - wa.size(), '0') + wa + fa +
                    std::string(fractionDigits - fa.size(), '0');
    std::string y = std::string(wholeDigits - wb.size(), '0') + wb + fb +
                    std::string(fractionDigits - fb.size(), '0');
    int carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        int sum = (x[i] - '0') + (y[i] - '0') + carry;
        x[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    std::string whole = x.substr(0, wholeDigits), fraction = x.substr(wholeDigits);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    return fraction.empty() ? whole : whole + "." + fraction;
}

// A positive decimal text plus 10^-digits, where digits lies past its last
// digit.
std::string JustAbove(std::string text, size_t digits)
{
    if (text.find('.') == std::string::npos)
        text += ".";
    size_t after = text.size() - text.find('.') - 1;
    return text + std::string(digits - after - 1, '0') + "1";
}

// A positive decimal text minus 10^-digits, where digits lies past its last
// digit.
std::string JustBelow(std::string text, size_t digits)
{
    if (text.find('.') == std::string::npos)
        text += ".";
    size_t last = text.find_last_of("123456789");
    --text[last];
    for (size_t i = last + 1; i < text.size(); ++i)
        if (text[i] != '.')
            text[i] = '9';
    size_t after = text.size() - text.find('.') - 1;
    return text + std::string(digits - after, '9');
}

double Midpoint(float low)
{
    return (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
}

// The exact decimal halfway between a positive double and the next one up.
std::string DoubleHalfway(double value)
{
    return AddDecimals(ExactDecimal(value),
                       ExactDecimal((std::nextafter(value, INFINITY) - value) / 2));
}

// A decimal text and its neighbours a little above and below it, at a few
// distances, each as long as the field allows at most.
void AddAround(std::vector<std::string> &texts, const std::string &exact)
{
    texts.push_back(exact);
    size_t after = exact.find('.') == std::string::npos ? 0 : exact.size() - exact.find('.') - 1;
    for (size_t extra : {1u, 2u, 5u, 20u, 60u}) {
        for (const std::string &near :
             {JustAbove(exact, after + extra), JustBelow(exact, after + extra)})
            if (near.size() <= ENTRY_TEXT_MAX)
                texts.push_back(near);
    }
}

std::string Digits(fidelity::SplitMix64 &rng, size_t count)
{
    std::string digits;
    for (size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + rng.Below(10));
    return digits;
}

// Texts where a conversion that is not correctly rounded twice, or that
// reads the text otherwise than strtod, would show.
std::vector<std::string> HardTexts()
{
    std::vector<std::string> texts = {"0",    "-",   "-.",  "5.",  "-0",  "0.",    "-0.",
                                      "-0.0", "007", "-.5", "0.1", "-5.", "00.00", "-000"};
    fidelity::SplitMix64 rng{0x51A7E0C0FFEE0003ull};
    // 259 digits with the point anywhere or nowhere, and 258 after a minus.
    for (int i = 0; i < 400; ++i) {
        std::string digits = Digits(rng, ENTRY_TEXT_MAX);
        size_t point = rng.Below(ENTRY_TEXT_MAX + 1);
        if (point > 0 && point < ENTRY_TEXT_MAX)
            digits[point] = '.';
        texts.push_back(digits);
        texts.push_back("-" + digits.substr(1));
    }
    // Long runs of leading zeros, before and after the point.
    for (size_t zeros = 1; zeros < ENTRY_TEXT_MAX - 10; zeros += 7) {
        std::string tail = "1" + Digits(rng, rng.Below(9));
        texts.push_back(std::string(zeros, '0') + tail);
        texts.push_back("-" + std::string(zeros, '0') + "." + tail);
        texts.push_back("0." + std::string(zeros, '0') + tail);
    }
    // The float overflow threshold, halfway between the largest float and
    // 2^128, and the halfway points of doubles beside it.
    const double threshold = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    AddAround(texts, ExactDecimal(threshold));
    AddAround(texts, DoubleHalfway(threshold));
    AddAround(texts, DoubleHalfway(std::nextafter(threshold, 0.0)));
    AddAround(texts, ExactDecimal(FLT_MAX));
    // The subnormal boundaries: the smallest subnormal and half of it,
    // the halfway point after it, the largest subnormal and the smallest
    // normal float, and the halfway point between those two.
    for (double boundary : {std::ldexp(1.0, -149), std::ldexp(1.0, -150), std::ldexp(3.0, -150),
                            static_cast<double>(std::nextafter(FLT_MIN, 0.0f)),
                            static_cast<double>(FLT_MIN), Midpoint(std::nextafter(FLT_MIN, 0.0f))})
        AddAround(texts, ExactDecimal(boundary));
    // Halfway points of floats of every exponent, and the double halfway
    // points on either side of them, where rounding to double first
    // decides the float.
    for (int i = 0; i < 3000; ++i) {
        float low = FromBits(static_cast<uint32_t>(rng.Next()) % 0x7F7FFFFFu);
        double middle = Midpoint(low);
        AddAround(texts, ExactDecimal(middle));
        AddAround(texts, DoubleHalfway(middle));
        AddAround(texts, DoubleHalfway(std::nextafter(middle, 0.0)));
    }
    // Powers of ten far past the float range, and their reciprocals.
    for (size_t zeros = 38; zeros < ENTRY_TEXT_MAX; ++zeros) {
        texts.push_back("1" + std::string(zeros, '0'));
        texts.push_back("-1" + std::string(zeros - 1, '0'));
        if (zeros + 2 <= ENTRY_TEXT_MAX)
            texts.push_back("0." + std::string(zeros - 1, '0') + "1");
    }
    return texts;
}

// One text through both conversions; false on a difference.
bool SameEntry(const std::string &text, int &failures)
{
    int length = static_cast<int>(text.size());
    EXPECT_EQ(CheckEntryText(text.c_str(), length), Valid) << ShownBytes(text, 60);
    float want = ConvertEntry(text.c_str());
    float got = ConvertEntryQuickly(text.c_str(), length);
    if (Bits(got) == Bits(want))
        return true;
    if (failures++ < kShownFailures)
        ADD_FAILURE() << "text " << ShownBytes(text, 60) << " (" << text.size()
                      << " bytes): ConvertEntry gives " << Hex32(Bits(want)) << ", "
                      << "ConvertEntryQuickly " << Hex32(Bits(got));
    return false;
}

TEST(QuickConversion, SameBitsAsConvertEntryOnTheEntryCorpus)
{
    fidelity::SplitMix64 rng{fidelity::kEntrySeed};
    int failures = 0;
    for (size_t i = 0; i < fidelity::kEntryCount; ++i)
        SameEntry(fidelity::NextEntryText(rng), failures);
    EXPECT_EQ(failures, 0) << "entry texts that convert otherwise";
}

TEST(QuickConversion, SameBitsAsConvertEntryOnHardTexts)
{
    std::vector<std::string> texts = HardTexts();
    int failures = 0;
    for (const std::string &text : texts)
        SameEntry(text, failures);
    EXPECT_EQ(failures, 0) << "of " << texts.size() << " texts";
    std::printf("%zu texts\n", texts.size());
}

// Texts of 1 to 17 digits, where the conversion is quickest and changes
// its way after 15: every place of the point, with and without a minus, in
// random digits, in nines and after a leading zero.
TEST(QuickConversion, SameBitsAsConvertEntryOnShortTexts)
{
    fidelity::SplitMix64 rng{0x51A7E0C0FFEE0017ull};
    int failures = 0;
    for (size_t digits = 1; digits <= 17; ++digits) {
        std::vector<std::string> shapes = {std::string(digits, '9'),
                                           "0" + std::string(digits - 1, '7')};
        for (int i = 0; i < 20; ++i)
            shapes.push_back(Digits(rng, digits));
        for (const std::string &shape : shapes) {
            for (size_t point = 0; point <= digits; ++point) {
                std::string text =
                    point == 0 ? shape : shape.substr(0, point) + "." + shape.substr(point);
                SameEntry(text, failures);
                SameEntry("-" + text, failures);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "short texts that convert otherwise";
}

// The texts that the entry rules accept, made from the bytes they speak of
// and a few they do not: every text of up to five of them, and random ones
// of up to 40. Each that CheckEntryText or the entry model accepts reaches
// the conversion, so a rule changed in calc/ shows here as soon as the
// quick conversion would give another number for it.
TEST(QuickConversion, SameBitsAsConvertEntryOnEveryTextTheRulesAccept)
{
    const std::string bytes = "0159.-+e, x\xB2";
    int failures = 0;
    size_t accepted = 0;
    auto check = [&](const std::string &text) {
        int length = static_cast<int>(text.size());
        if (ModelCheck(text) != Valid && CheckEntryText(text.c_str(), length) != Valid)
            return;
        ++accepted;
        SameEntry(text, failures);
    };
    std::vector<std::string> texts = {""};
    for (size_t size = 1; size <= 5; ++size) {
        std::vector<std::string> longer;
        for (const std::string &text : texts)
            for (char byte : bytes)
                longer.push_back(text + byte);
        for (const std::string &text : longer)
            check(text);
        texts = std::move(longer);
    }
    fidelity::SplitMix64 rng{0x51A7E0C0FFEE0040ull};
    const std::string digits = "0123456789";
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (size_t size = 1 + rng.Below(40); text.size() < size;)
            text += rng.Below(4) == 0 ? bytes[rng.Below(static_cast<uint32_t>(bytes.size()))]
                                      : digits[rng.Below(10)];
        check(text);
    }
    EXPECT_EQ(failures, 0) << "of " << accepted << " accepted texts";
    std::printf("%zu accepted texts\n", accepted);
}

// One pattern through both formatters; false on a difference.
bool SameText(uint32_t bits, int &failures)
{
    float value = FromBits(bits);
    char want[TEXT_BUFFER_SIZE], got[TEXT_BUFFER_SIZE];
    FormatResult(value, want, sizeof want);
    FormatResultQuickly(value, got, sizeof got);
    if (std::strcmp(want, got) == 0)
        return true;
    if (failures++ < kShownFailures)
        ADD_FAILURE() << "pattern " << Hex32(bits) << ": FormatResult writes \"" << want
                      << "\", FormatResultQuickly \"" << got << "\"";
    return false;
}

TEST(QuickFormat, SameTextAsFormatResultOnStridedAndBoundaryPatterns)
{
    int failures = 0;
    for (size_t i = 0; i < fidelity::kFormatStridedCount; ++i)
        SameText(fidelity::FormatStridedPattern(i), failures);
    for (uint32_t bits : fidelity::FormatBoundaryPatterns())
        SameText(bits, failures);
    EXPECT_EQ(failures, 0) << "patterns written otherwise";
}

// Floats that lie exactly halfway between two six-digit roundings, which
// round to even: every seven-digit integer ending in 5 and every six-digit
// integer and a half, both signs; and every power of two (2^-10 is
// 9.765625e-4) with its neighbours.
TEST(QuickFormat, SameTextAsFormatResultOnExactTies)
{
    int failures = 0;
    for (uint32_t n = 1000005; n < 10000000; n += 10) {
        for (float value : {static_cast<float>(n), static_cast<float>(n / 10) + 0.5f}) {
            SameText(Bits(value), failures);
            SameText(Bits(-value), failures);
        }
    }
    for (int power = -149; power <= 127; ++power) {
        uint32_t bits = Bits(std::ldexp(1.0f, power));
        for (uint32_t near : {bits - 1, bits, bits + 1})
            SameText(near, failures);
    }
    EXPECT_EQ(failures, 0) << "ties written otherwise";
}

// A buffer too small for the text gets what FormatResult leaves in it.
TEST(QuickFormat, SameTextAsFormatResultInSmallBuffers)
{
    for (float value : {-1.23457e-38f, 0.0f, -3.0f, 1e9f, INFINITY, 123456.5f}) {
        for (size_t size = 1; size <= 24; ++size) {
            char want[24], got[24];
            FormatResult(value, want, size);
            FormatResultQuickly(value, got, size);
            EXPECT_EQ(std::string(got), std::string(want))
                << "value " << Hex32(Bits(value)) << " in " << size << " bytes";
        }
    }
}

}  // namespace
