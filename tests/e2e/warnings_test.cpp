// Warning boxes for empty and malformed fields: what they show, who owns
// them, and where the focus and selection land once the user dismisses
// them.
#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;
using Texts = std::vector<std::string>;

const char kFill[] = "Please fill all fields";
const char kNumber[] = "You must enter floating-point or integer number";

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
    EXPECT_EQ(view.buttons, std::vector<std::string>{"OK"}) << where << ": buttons";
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
        const auto want =
            static_cast<DWORD>(MAKELONG(0, texts[static_cast<size_t>(faulty - 1001)].size()));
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
        ".5", "1.2.3", "+5", "5-", "--5", "1e5", "1,5", "0x1A", "inf", "1 5", "1\xE9", "-5 ",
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

}  // namespace
