// Result texts for matrices typed into the fields and calculated with a
// click, as a user does; and the fields' 259-character cap.
#include "determinant.h"
#include "determinant_table.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using e2e::Describe;
using e2e::Quobrix;
using e2e::Show;
using e2e::Texts;

// One process for the whole table: each case retypes the fields that
// differ, so a stale field would show as a wrong result.
void ExpectTypedResults(const std::vector<std::pair<Texts, std::string>> &cases)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    for (const auto &[texts, want] : cases) {
        std::string why;
        ASSERT_TRUE(app.EnterAndCalculate(texts, &why))
            << "entries " << Describe(texts) << ", expected " << Show(want) << ": " << why;
        EXPECT_EQ(app.Label(), want) << "entries " << Describe(texts);
        for (int k = 0; k < MATRIX_ENTRIES; ++k)
            EXPECT_EQ(app.Text(IDC_A11 + k), texts[static_cast<size_t>(k)])
                << "field " << IDC_A11 + k << " changed by Calculate, entries " << Describe(texts);
    }
}

TEST(Results, DeterminantTable)
{
    std::vector<std::pair<Texts, std::string>> cases;
    for (const DeterminantRow &row : kDeterminantTable)
        cases.push_back({Texts(std::begin(row.entries), std::end(row.entries)), row.text});
    ExpectTypedResults(cases);
}

// Entry forms that are valid without being plain numbers, each in a
// different field of diag(2, 3, 4) with that entry replaced.
TEST(Results, UnusualButValidEntries)
{
    ExpectTypedResults({
        {{"-", "0", "0", "0", "3", "0", "0", "0", "4"}, "Result: 0"},
        {{"2", "0", "0", "0", "-.", "0", "0", "0", "4"}, "Result: 0"},
        {{"2", "0", "0", "0", "3", "0", "0", "0", "5."}, "Result: 30"},
        {{"2", "0", "0", "0", "007", "0", "0", "0", "4"}, "Result: 56"},
        {{"-.5", "0", "0", "0", "3", "0", "0", "0", "4"}, "Result: -6"},
        {{"2", "-", "-.", "0", "3", "-", "-.", "0", "4"}, "Result: 24"},
    });
}

TEST(Results, OverflowAndNonFiniteTexts)
{
    const std::string ten40 = "1" + std::string(40, '0');
    const std::string digits259 = "9" + std::string(258, '0');
    // Read whole, 259 characters give 25; cut short they would give 0.
    const std::string zeros_then_25 = std::string(257, '0') + "25";
    const std::string ten20 = "1" + std::string(20, '0');
    ExpectTypedResults({
        {{ten40, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: inf"},
        {{"-" + ten40, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: -inf"},
        {{ten40, "0", "0", "0", "0", "0", "0", "0", "0"}, "Result: nan"},
        // Finite entries whose determinant leaves the single range.
        {{ten20, "0", "0", "0", ten20, "0", "0", "0", "1"}, "Result: inf"},
        {{"-" + ten20, "0", "0", "0", ten20, "0", "0", "0", "1"}, "Result: -inf"},
        {{digits259, "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: inf"},
        {{"1", "0", "0", "0", zeros_then_25, "0", "0", "0", "1"}, "Result: 25"},
    });
}

// A field holds 259 characters: a 260th can be neither typed nor pasted,
// also after another program has set a longer text there (which the field
// cuts with a limit of its own for the moment).
TEST(Cap, TypedAndPastedTextStopsAt259Characters)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    const std::string full(259, '7');
    std::string why;

    struct Case {
        const char *name;
        int field;
        size_t set_before;  // characters another program set there first, or 0
    };
    const Case cases[] = {
        {"typed", IDC_A12, 0},
        {"after 300 characters set by another program", IDC_A13, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", field " + std::to_string(c.field));
        if (c.set_before != 0) {
            ASSERT_TRUE(app.SetText(c.field, std::string(c.set_before, '1')));
        }
        ASSERT_TRUE(app.Enter(c.field, full, &why)) << why;
        e2e::TypeText("8");
        // Home moves the caret to 0: once that shows, the 260th key was handled.
        e2e::PressKey(VK_HOME);
        ASSERT_TRUE(e2e::WaitFor([&] { return app.Selection(c.field) == 0; }))
            << "Home did not reach the field";
        EXPECT_EQ(app.Text(c.field), full) << "after typing a 260th character";
    }

    const std::string long_text = std::string(200, '1') + std::string(100, '2');
    ASSERT_TRUE(app.ClickToFocus(IDC_A22, &why)) << why;
    ASSERT_TRUE(e2e::Paste(app.item(IDC_A22), long_text))
        << "Ctrl+V pasted nothing of the clipboard into field " << IDC_A22 << ", it shows "
        << Show(app.Text(IDC_A22));
    e2e::PressKey(VK_HOME);
    ASSERT_TRUE(e2e::WaitFor([&] { return app.Selection(IDC_A22) == 0; }));
    EXPECT_EQ(app.Text(IDC_A22), long_text.substr(0, 259))
        << "field " << IDC_A22 << " after pasting " << long_text.size() << " characters";

    // Full fields are valid entries like any other.
    const Texts texts = {"1", full, full, "0", long_text.substr(0, 259), "0", "0", "0", "1"};
    EXPECT_TRUE(app.EnterAndCalculate(texts, &why)) << "259-character entries: " << why;
    EXPECT_EQ(app.Label(), "Result: nan") << "entries " << Describe(texts);
}

}  // namespace

namespace
{

// Keeps a picture of the dialog after a calculation in the build tree,
// taken by the same screenshot code that tools/run.sh uses.
TEST(Screenshot, DialogAfterACalculation)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    const Texts texts = {"3", "1", "4", "1", "5", "9", "2", "6", "5"};
    std::string why;
    ASSERT_TRUE(app.EnterAndCalculate(texts, &why)) << why;
    ASSERT_EQ(app.Label(), "Result: -90");
    // No caret in the picture: the focus goes to the Calculate button.
    ASSERT_TRUE(app.ClickToFocus(IDC_CALCULATE, &why)) << why;

    RECT r;
    GetWindowRect(app.dialog(), &r);
    const std::string geometry = std::to_string(r.right - r.left) + "x" +
                                 std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
                                 "+" + std::to_string(r.top);
    const std::string png = e2e::HostDirectory() + "/quobrix-result.png";
    ASSERT_TRUE(e2e::RunHostShell(". '" + e2e::HostSourceRoot() +
                                      "/tools/lib/winenv.sh' && rm -f '" + png +
                                      "' && screenshot '" + png + "' " + geometry,
                                  &why))
        << why;
    std::printf("[ screenshot ] %s (%s)\n", png.c_str(), geometry.c_str());
    std::string head;
    ASSERT_TRUE(e2e::ReadHostFile(png, 8, &head)) << "no screenshot at " << png;
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8)) << png << " is not a PNG file";
}

}  // namespace
