// Warning boxes for empty and malformed fields: what they show, who owns
// them, and where the focus and selection land once the user dismisses
// them.
#include "calc_text.h"
#include "entry_model.h"
#include "expect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;

using e2e::kFill;
using e2e::kNumber;

using e2e::Dismiss;
using e2e::Texts;

// Calculates with a click, expects the warning for field `faulty`,
// dismisses it by real input and checks the state the user is left with.
void ExpectWarning(Quobrix &app, const Texts &texts, const char *message, int faulty, Dismiss how)
{
    const std::string where = "entries " + e2e::Describe(texts);
    const std::string label = app.Label();
    std::string why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << where << ": " << why;
    ASSERT_TRUE(e2e::ExpectWarning(app, {where, message, faulty, texts, label, how, true}));
}

TEST(Warnings, AllFieldsEmpty)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    ExpectWarning(app, Texts(9), kFill, IDC_A11, Dismiss::Enter);
}

// The first faulty field in reading order is the one reported, whatever
// lies behind it; the label keeps the result of the last good Calculate.
TEST(Warnings, FirstFaultyFieldInReadingOrder)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    const Texts good = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
    ASSERT_TRUE(app.EnterAll(good, &why)) << why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
    ASSERT_EQ(app.Label(), "Result: -3") << "entries " << e2e::Describe(good);

    struct Case {
        Texts texts;
        const char *message;
        int faulty;
    };
    const Case cases[] = {
        {{"1", "abc", "3", "4", "", "6", "7", "8", "10"}, kNumber, IDC_A12},
        {{"1", "2", "3", "4", "", "6", "x", "8", "10"}, kFill, IDC_A22},
        {{"1", "2", "3", "4", "5", "6", "7", "8", ""}, kFill, IDC_A33},
        {{"", "2", "3", "4", "5", "6", "7", "8", "q"}, kFill, IDC_A11},
        {{"1", "2", "3", "4", "5", "6", "7", "1..", ""}, kNumber, IDC_A32},
    };
    int n = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(app.EnterAll(c.texts, &why)) << why;
        ExpectWarning(app, c.texts, c.message, c.faulty,
                      n++ % 2 == 0 ? Dismiss::Enter : Dismiss::ClickOk);
        if (HasFatalFailure())
            return;
    }
}

// Typed malformed entries, each in its own field and with an empty field
// behind it, all with the label showing an earlier result.
TEST(Warnings, MalformedEntries)
{
    const char *const malformed[] = {
        ".5", "1.2.3", "+5", "5-", "--5", "1e5", "1,5", "0x1A", "inf", "1 5", "-5 ",
    };
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    const Texts good = {"3", "1", "4", "1", "5", "9", "2", "6", "5"};
    ASSERT_TRUE(app.EnterAll(good, &why)) << why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
    ASSERT_EQ(app.Label(), "Result: -90");

    int n = 0;
    for (const char *bad : malformed) {
        const int slot = n % 9;
        Texts texts = good;
        texts[static_cast<size_t>(slot)] = bad;
        if (slot < 8)
            texts[static_cast<size_t>(slot + 1)] = "";
        ASSERT_TRUE(app.EnterAll(texts, &why)) << why;
        ExpectWarning(app, texts, kNumber, IDC_A11 + slot,
                      n++ % 2 == 0 ? Dismiss::ClickOk : Dismiss::Enter);
        if (HasFatalFailure())
            return;
    }
}

// Characters typed that have no key on the layout. The field holds them as
// the system code page has them: the character itself, a look-alike (which
// can be a digit), '?', or two bytes in a double-byte code page. So the
// outcome follows from the text the platform makes of them: the malformed
// warning unless it is a valid entry of at most 259 bytes, and then its
// value as the label. The last case, 258 digits and a full-width digit, is
// 259 characters, which the field accepts; it is 260 bytes where the
// full-width digit takes two.
TEST(Warnings, TypedCharactersOutsideAscii)
{
    const std::wstring typed[] = {
        L"1\u00E9", L"1\u00B2", L"\uFF15",  L"-\u00BD",
        L"1\u00A0", L"\u22125", L"3\u0436", std::wstring(258, L'1') + L"\uFF11",
    };
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    Texts texts = {"", "0", "0", "0", "1", "0", "0", "0", "1"};
    int n = 0;
    for (const std::wstring &characters : typed) {
        texts[0] = e2e::Ansi(characters);
        ASSERT_TRUE(app.EnterAll({"", "0", "0", "0", "1", "0", "0", "0", "1"}, &why)) << why;
        ASSERT_TRUE(app.EnterCharacters(IDC_A11, characters, &why)) << why;
        std::printf("[ typed    ] %zu characters arrive as %zu bytes %s\n", characters.size(),
                    texts[0].size(), Show(texts[0]).c_str());
        if (ModelCheck(texts[0]) != Valid) {
            ExpectWarning(app, texts, kNumber, IDC_A11,
                          n++ % 2 == 0 ? Dismiss::Enter : Dismiss::ClickOk);
            if (HasFatalFailure())
                return;
            continue;
        }
        const std::string want = CalcTexts(texts).text;
        ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
        HWND box = app.OwnedPopup();
        ASSERT_EQ(box, nullptr) << "entries " << e2e::Describe(texts) << ": a warning box opened: "
                                << Show(e2e::ReadMessageBox(box).text);
        EXPECT_EQ(app.Label(), want) << "entries " << e2e::Describe(texts);
    }
}

}  // namespace
