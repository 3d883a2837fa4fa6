// Warning boxes for empty and malformed fields: what they show, who owns
// them, and where the focus and selection land once the user dismisses
// them.
#include "determinant.h"
#include "entry.h"
#include "entry_model.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;
using Texts = std::vector<std::string>;

using e2e::kFill;
using e2e::kNumber;

enum class Dismiss { Enter, ClickOk };

std::string Describe(const Texts &texts)
{
    std::string out;
    for (size_t k = 0; k < texts.size(); ++k)
        out += Show(texts[k]) + (k == 8 ? "" : k % 3 == 2 ? " / " : " ");
    return out;
}

// Calculates, expects the warning for field `faulty`, dismisses it by real
// input and checks the state the user is left with.
void ExpectWarning(Quobrix &app, const Texts &texts, const char *message, int faulty, Dismiss how)
{
    const std::string label_before = app.Label();
    const std::string where = "entries " + Describe(texts);
    std::string why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << where << ": " << why;
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitFor([&] { return (box = app.OwnedPopup()) != nullptr; }))
        << where << ": expected the warning " << Show(message) << ", no box opened; label "
        << Show(app.Label());

    const e2e::MessageBoxView view = e2e::ReadMessageBox(box);
    EXPECT_EQ(view.text, message) << where;
    EXPECT_EQ(view.caption, "Warning") << where;
    EXPECT_EQ(view.owner, app.dialog()) << where << ": box not owned by the main dialog";
    EXPECT_FALSE(e2e::OkButtonText().empty()) << "no text read from a message box's OK button";
    EXPECT_EQ(view.buttons, std::vector<std::string>{e2e::OkButtonText()}) << where << ": buttons";
    EXPECT_EQ(view.button_ids, std::vector<int>{IDOK}) << where << ": button identifiers";
    EXPECT_TRUE(view.has_icon) << where << ": no icon";
    if (view.has_icon) {
        // Polled: the box may not have drawn itself yet.
        e2e::IconColours colours;
        EXPECT_TRUE(e2e::WaitFor(
            [&] {
                colours = e2e::ReadIconColours(box, view.icon_rect);
                return colours.warning;
            },
            3000))
            << where << ": the icon does not look like the warning triangle: " << colours.counts;
    }
    EXPECT_FALSE(IsWindowEnabled(app.dialog())) << where << ": main dialog not disabled";
    ASSERT_NE(view.ok, nullptr) << where << ": no OK button";

    // Keys go to the foreground window, which the box must become.
    ASSERT_TRUE(e2e::WaitFor([&] { return GetForegroundWindow() == box; }))
        << where << ": the warning box did not become the foreground window";
    if (how == Dismiss::Enter)
        e2e::PressKey(VK_RETURN);
    else
        e2e::ClickCenter(view.ok);
    const char *method = how == Dismiss::Enter ? "Enter" : "a click on OK";
    ASSERT_TRUE(e2e::WaitFor([&] { return !IsWindow(box); }))
        << where << ": the warning box stayed open after " << method;

    HWND field = app.item(faulty);
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == field; }, 3000))
        << where << ": after " << method << " the focus is on " << app.FocusName()
        << ", expected field " << faulty;
    if (std::string(message) == kNumber) {
        // Edit controls count positions in characters.
        const auto want = static_cast<DWORD>(
            MAKELONG(0, e2e::Characters(texts[static_cast<size_t>(faulty - 1001)])));
        EXPECT_TRUE(e2e::WaitFor([&] { return app.Selection(faulty) == want; }, 3000))
            << where << ": selection in field " << faulty << " is " << LOWORD(app.Selection(faulty))
            << ".." << HIWORD(app.Selection(faulty)) << ", expected the whole text 0.."
            << HIWORD(want);
    }
    EXPECT_EQ(app.Label(), label_before) << where << ": label changed by a failed Calculate";
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(app.Text(1001 + k), texts[static_cast<size_t>(k)])
            << where << ": field " << 1001 + k << " changed";
}

TEST(Warnings, AllFieldsEmpty)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    ExpectWarning(app, Texts(9), kFill, 1001, Dismiss::Enter);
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
    ASSERT_EQ(app.Label(), "Result: -3") << "entries " << Describe(good);

    struct Case {
        Texts texts;
        const char *message;
        int faulty;
    };
    const Case cases[] = {
        {{"1", "abc", "3", "4", "", "6", "7", "8", "10"}, kNumber, 1002},
        {{"1", "2", "3", "4", "", "6", "x", "8", "10"}, kFill, 1005},
        {{"1", "2", "3", "4", "5", "6", "7", "8", ""}, kFill, 1009},
        {{"", "2", "3", "4", "5", "6", "7", "8", "q"}, kFill, 1001},
        {{"1", "2", "3", "4", "5", "6", "7", "1..", ""}, kNumber, 1008},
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
        ExpectWarning(app, texts, kNumber, 1001 + slot,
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
        ASSERT_TRUE(app.EnterCharacters(1001, characters, &why)) << why;
        std::printf("[ typed    ] %zu characters arrive as %zu bytes %s\n", characters.size(),
                    texts[0].size(), Show(texts[0]).c_str());
        if (ModelCheck(texts[0]) != Valid) {
            ExpectWarning(app, texts, kNumber, 1001,
                          n++ % 2 == 0 ? Dismiss::Enter : Dismiss::ClickOk);
            if (HasFatalFailure())
                return;
            continue;
        }
        Matrix3 m{};
        m.e[0] = ConvertEntry(texts[0].c_str());
        m.e[4] = m.e[8] = 1;
        char want[TEXT_BUFFER_SIZE];
        FormatResult(ComputeDeterminant(&m), want, sizeof want);
        ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
        HWND box = app.OwnedPopup();
        ASSERT_EQ(box, nullptr) << "entries " << Describe(texts) << ": a warning box opened: "
                                << Show(e2e::ReadMessageBox(box).text);
        EXPECT_EQ(app.Label(), want) << "entries " << Describe(texts);
    }
}

}  // namespace
