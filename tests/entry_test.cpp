// Entry syntax and conversion.
#include "entry.h"
#include "entry_model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Passing the size rather than relying on a terminator makes a zero byte inside the text count as
// a character, which the sweep over all byte values depends on.
EntryCheck Check(const std::string &text)
{
    return CheckEntryText(text.c_str(), static_cast<int>(text.size()));
}

std::string Hex(const std::string &text)
{
    std::string out;
    // Two hex digits, a space and the terminating null fill the four bytes exactly.
    char byte[4];
    for (char c : text) {
        // Without the cast, a byte such as B2 would be sign-extended where char is signed, and
        // print as FFF after truncation.
        std::snprintf(byte, sizeof byte, "%02X ", static_cast<unsigned char>(c));
        out += byte;
    }
    return out.empty() ? "(empty)" : out;
}

// Compares both the verdict and the stopping position with the model. ADD_FAILURE doesn't return,
// so a wrong verdict still lets the position be compared and the sweep go on.
void ExpectModel(const std::string &text)
{
    EntryCheck got = Check(text);
    EntryCheck want = ModelCheck(text);
    if (got != want)
        ADD_FAILURE() << "text bytes " << Hex(text) << ": expected " << CheckName(want) << ", got "
                      << CheckName(got);
    // An empty text has no character to stop at, so only its verdict is compared.
    if (text.empty())
        return;
    int stop = FirstRejectedCharacter(text.c_str(), static_cast<int>(text.size()));
    if (static_cast<size_t>(stop) != ModelStop(text))
        ADD_FAILURE() << "text bytes " << Hex(text) << ": expected the check to stop at "
                      << ModelStop(text) << ", it stops at " << stop;
}

// Comparing bits tells 0.0f from -0.0f, which == treats as equal: the entry "-" must give
// 00000000, not 80000000.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(EntryCheck, AgreesWithModelOnEveryShortText)
{
    ExpectModel("");
    // The counters are int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int a = 0; a < 256; ++a) {
        ExpectModel(std::string(1, static_cast<char>(a)));
        // Braces build the two-character text a, b; parentheses would mean a copies of b.
        for (int b = 0; b < 256; ++b)
            ExpectModel(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
}

TEST(EntryCheck, LongerTexts)
{
    struct Case {
        std::string text;
        EntryCheck want;
    };
    // The longest text accepted here: 259 digits pass, and one more makes the text Invalid.
    const std::string digits259(259, '7');
    // A sign or point needs no digit beside it, so "-" and "-." pass, yet a point can't come
    // first: "-.5" is Valid and ".5" is not.
    const Case cases[] = {
        {"0", Valid},
        {"42", Valid},
        {"-42", Valid},
        {"3.25", Valid},
        {"-.5", Valid},
        {"5.", Valid},
        {"007", Valid},
        {"-", Valid},
        {"-.", Valid},
        {"0.1", Valid},
        {".5", Invalid},
        {"1.2.3", Invalid},
        {"+5", Invalid},
        {"5-", Invalid},
        {"--5", Invalid},
        {"1e5", Invalid},
        {"1,5", Invalid},
        {"0x1A", Invalid},
        {"inf", Invalid},
        {"nan", Invalid},
        {digits259, Valid},
        // Digits only, but longer than any field may hold.
        {digits259 + "7", Invalid},
        {digits259.substr(0, 258) + "x", Invalid},
        {"-" + digits259.substr(1), Valid},
        {"12.5\xB2", Invalid},
        {"\xB9", Invalid},
        {"1\xA0", Invalid},
        {"-1.\xFF", Invalid},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Check(c.text), c.want) << "text \"" << c.text << "\"";
        // Holding the model to the same handwritten verdicts keeps an error shared by both from
        // passing as agreement.
        EXPECT_EQ(ModelCheck(c.text), c.want) << "model, text \"" << c.text << "\"";
        if (c.text.size() <= ENTRY_TEXT_MAX) {
            EXPECT_EQ(static_cast<size_t>(
                          FirstRejectedCharacter(c.text.c_str(), static_cast<int>(c.text.size()))),
                      ModelStop(c.text))
                << "where the check stops, text \"" << c.text << "\"";
        }
    }
}

TEST(EntryCheck, SpaceAnywhereIsInvalid)
{
    const std::string base = "-12.5";
    // The bound includes size(), so the last of the six positions puts the space after the final
    // character.
    for (size_t at = 0; at <= base.size(); ++at) {
        std::string text = base;
        text.insert(at, " ");
        EXPECT_EQ(Check(text), Invalid) << "text \"" << text << "\"";
    }
}

TEST(EntryCheck, ReadsOnlyTheGivenLength)
{
    // The bytes after the length are not part of the text.
    EXPECT_EQ(CheckEntryText("12x", 2), Valid);
    // Length zero must give Empty even though a rejectable character sits at the pointer.
    EXPECT_EQ(CheckEntryText("x", 0), Empty);
}

TEST(ConvertEntry, Values)
{
    struct Case {
        std::string text;
        float want;
    };
    // Half of 2^-149 is about 7.006e-46, so 8e-46 rounds up to the smallest subnormal and 7e-46
    // falls to zero.
    const Case cases[] = {
        {"0", 0.0f},
        {"42", 42.0f},
        {"-42", -42.0f},
        {"3.25", 3.25f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {"007", 7.0f},
        {"-", 0.0f},
        {"-.", 0.0f},
        {"0.1", 0.100000001490116119384765625f},
        {"1" + std::string(40, '0'), INFINITY},
        {"-1" + std::string(40, '0'), -INFINITY},
        {"340282350000000000000000000000000000000", FLT_MAX},
        {"340282357000000000000000000000000000000", INFINITY},
        // Just below the halfway point between FLT_MAX and 2^128: the double
        // is that halfway point, which ties to even, past the range.
        {"340282356779733661637539395458142568447", INFINITY},
        {"1" + std::string(258, '0'), INFINITY},
        // 2^-149, the smallest subnormal, from a text just above half of it.
        {"0." + std::string(45, '0') + "8", 1.40129846e-45f},
        {"0." + std::string(45, '0') + "7", 0.0f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Bits(ConvertEntry(c.text.c_str())), Bits(c.want))
            << "text \"" << c.text << "\": expected " << c.want << ", got "
            << ConvertEntry(c.text.c_str());
}

TEST(ConvertEntry, RoundsToDoubleFirst)
{
    // The text lies just above 1 + 2^-24, the halfway point between 1 and the
    // next single. It becomes exactly that halfway double, which then ties to
    // the even single 1; a direct conversion to single would round up.
    const char *text = "1.00000005960464477550";
    // Shows that the text really separates the two routes: if a single rounding also gave 1, the
    // next check would prove nothing.
    EXPECT_EQ(std::strtof(text, nullptr), 1.00000012f);
    // The text exceeds the halfway point by about 1e-19, far less than the double spacing of
    // 2.2e-16 there, so the first rounding drops the excess.
    EXPECT_EQ(ConvertEntry(text), 1.0f);
}

}  // namespace
