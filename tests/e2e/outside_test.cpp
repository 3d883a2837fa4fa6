// Quobrix.exe driven from outside, as a test tool, a macro tool or a screen
// reader's value setting does: texts set with WM_SETTEXT, commands posted
// or sent as messages, also while a warning box is up and its modal loop
// dispatches them.
//
// Posted messages are handled in the order they were posted, by a box's
// modal loop as by the main loop. So a selection posted to a field after
// the messages under test is a marker: once it shows, they have all been
// handled, and a test needs no fixed wait to see that nothing more happens.
#include "calc_text.h"
#include "client.h"
#include "expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using e2e::Describe;
using e2e::Dismiss;
using e2e::kGood;
using e2e::kGoodLabel;
using e2e::Quobrix;
using e2e::Show;
using e2e::Texts;

using e2e::kFill;
using e2e::kNumber;

void PostClick(HWND button)
{
    PostMessageA(button, BM_CLICK, 0, 0);
}

// Posts a selection to field id (which must hold text) that differs from
// its present one and waits until it shows: then every message posted
// before it has been handled. False on time-out.
bool Flush(const Quobrix &app, int id)
{
    const DWORD want = app.Selection(id) == MAKELONG(0, 1) ? MAKELONG(0, 0) : MAKELONG(0, 1);
    PostMessageA(app.item(id), EM_SETSEL, LOWORD(want), HIWORD(want));
    return e2e::WaitFor([&] { return app.Selection(id) == want; });
}

// A burst of Calculate commands arriving while a warning box is up, as
// messages to the dialog, clicks sent to the button and one command sent
// synchronously, must not open a second box; the box's own state and every
// later calculation stay as they would have been without them.
TEST(Outside, CalculateCommandsWhileAWarningIsUpDoNothing)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetAndCalculate(kGood, &why)) << why;
    ASSERT_EQ(app.Label(), kGoodLabel) << "Calculate sent with the entries " << Describe(kGood);

    Texts texts = kGood;
    const std::string bad = texts[IDC_A21 - IDC_A11] = "4x";
    ASSERT_TRUE(app.SetText(IDC_A21, bad));
    app.PostCalculate();
    const std::string where = "field " + std::to_string(IDC_A21) + " set to " + Show(bad);
    const e2e::Warning warning{where, kNumber, IDC_A21, texts, kGoodLabel, Dismiss::PostedClick};
    std::vector<std::string> failures;
    e2e::MessageBoxView view;
    ASSERT_TRUE(e2e::Report(&failures, e2e::AwaitWarning(app, warning, &view, &failures)));
    const HWND box = view.box;

    constexpr int kBurst = 100;
    for (int i = 0; i < kBurst; ++i) {
        app.PostCalculate();
        PostClick(app.item(IDC_CALCULATE));
    }
    // With the box up, a command that ran would open a box of its own and
    // not return until that one was dismissed.
    EXPECT_TRUE(app.SendCalculate(3000))
        << "a Calculate command sent while the box is up did not return within 3 s";
    ASSERT_TRUE(Flush(app, IDC_A33))
        << "the " << 2 * kBurst << " posted commands were not handled within " << e2e::kWaitMs
        << " ms; program running: " << app.running()
        << "; windows besides the dialog: " << app.DescribePopups();
    EXPECT_TRUE(app.Popups() == std::vector<HWND>{box})
        << "after " << 2 * kBurst << " posted Calculate commands and one sent, windows besides "
        << "the dialog: " << app.DescribePopups() << "; expected only the first box";
    ASSERT_TRUE(app.running()) << "the program ended, exit code " << app.WaitExit(0);
    EXPECT_EQ(app.Label(), kGoodLabel) << "label while the box is up";

    // The focus, the selection of the whole "4x", the label and the fields
    // after the box.
    ASSERT_TRUE(e2e::Report(&failures, e2e::DismissWarning(app, warning, view, &failures)));
    ASSERT_TRUE(Flush(app, IDC_A33));
    EXPECT_EQ(app.OwnedPopup(), nullptr)
        << "a box opened after the first: " << app.DescribePopups();

    // Both ways of sending the command work again once the box is gone.
    ASSERT_TRUE(app.SetText(IDC_A21, "9"));
    app.PostCalculate();
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == "Result: 17"; }))
        << "posted Calculate after the box, entries 1 2 3 / 9 5 6 / 7 8 10: label "
        << Show(app.Label())
        << ", expected \"Result: 17\"; windows besides the dialog: " << app.DescribePopups();
    ASSERT_TRUE(app.SetText(IDC_A33, "0"));
    PostClick(app.item(IDC_CALCULATE));
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == "Result: 147"; }))
        << "BM_CLICK on Calculate after the box, entries 1 2 3 / 9 5 6 / 7 8 0: label "
        << Show(app.Label())
        << ", expected \"Result: 147\"; windows besides the dialog: " << app.DescribePopups();
}

// Exit posted while a warning box is up ends the program with code 0,
// also behind Calculate commands posted before it.
TEST(Outside, ExitWhileAWarningIsUpEndsWithCodeZero)
{
    for (int burst : {0, 50}) {
        SCOPED_TRACE(std::to_string(burst) + " Calculate commands posted before Exit");
        Quobrix app;
        ASSERT_TRUE(app.started()) << app.failure();
        app.PostCalculate();
        HWND box = nullptr;
        ASSERT_TRUE(e2e::WaitFor([&] { return (box = app.OwnedPopup()) != nullptr; }))
            << "no warning box for nine empty fields";
        EXPECT_EQ(e2e::ReadMessageBox(box).text, kFill);
        for (int i = 0; i < burst; ++i)
            app.PostCalculate();
        PostMessageA(app.dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(app.item(IDOK)));
        const DWORD code = app.WaitExit();
        EXPECT_EQ(code, 0u) << (code == STILL_ACTIVE
                                    ? "still running; windows besides the dialog: " +
                                          app.DescribePopups()
                                    : "exit code");
    }
}

// EM_LIMITTEXT bounds typing and pasting, not WM_SETTEXT. A field that
// holds more than 259 characters is malformed in its place in reading
// order, whatever its bytes: the warning, the focus there and its whole
// text selected.
TEST(Outside, TextsLongerThanAFieldHolds)
{
    struct Case {
        const char *name;
        int field;
        std::string text;
        int empty;  // a field left empty, or 0
        const char *message;
        int faulty;
    };
    const std::string digits259(259, '7');
    const Case cases[] = {
        {"259 digits and a letter", IDC_A22, digits259 + "x", 0, kNumber, IDC_A22},
        {"a letter past the 259th of 400", IDC_A11,
         std::string(300, '1') + "x" + std::string(99, '1'), 0, kNumber, IDC_A11},
        {"260 digits", IDC_A33, digits259 + "7", 0, kNumber, IDC_A33},
        {"601 characters of a signed decimal", IDC_A13,
         "-" + std::string(300, '2') + "." + std::string(299, '3'), 0, kNumber, IDC_A13},
        {"long behind an empty field", IDC_A32, digits259 + "7", IDC_A23, kFill, IDC_A23},
        {"long before an empty field", IDC_A12, digits259 + "x", IDC_A31, kNumber, IDC_A12},
    };
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetAndCalculate(kGood, &why)) << why;
    ASSERT_EQ(app.Label(), kGoodLabel);

    for (const Case &c : cases) {
        Texts texts = kGood;
        texts[static_cast<size_t>(c.field - IDC_A11)] = c.text;
        if (c.empty != 0)
            texts[static_cast<size_t>(c.empty - IDC_A11)] = "";
        const std::string where =
            std::string(c.name) + ", field " + std::to_string(c.field) + " set to " + Show(c.text);
        ASSERT_TRUE(e2e::ExpectWarning(
            app, {where, c.message, c.faulty, texts, kGoodLabel, Dismiss::PostedClick},
            e2e::SetAndCheckWarning));
    }
}

// Texts of 64 KiB to a megabyte that another program puts into a field,
// long enough to keep Wine's edit control busy for seconds or minutes and,
// at a megabyte, to make the program's message retrieval fail once. The
// program neither stops nor leaves anybody waiting: the user's click and a
// client's call are answered within a second, and the field then holds
// the text's beginning (or, when Wine could not deliver the text at all,
// what it held before), which gives the warning of a malformed field or
// the result as any text there would.
TEST(Outside, HugeTextsFromAnotherProgramLeaveTheDialogAnswering)
{
    struct Case {
        const char *name;
        size_t size;
        int field;
        int click;  // the field the user clicks into afterwards
    };
    const Case cases[] = {
        {"64 KiB", 64 * 1024, IDC_A12, IDC_A21},
        {"256 KiB", 256 * 1024, IDC_A23, IDC_A32},
        {"1 MiB", 1024 * 1024, IDC_A31, IDC_A13},
    };
    constexpr DWORD kAnswerMs = 1000;
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetAndCalculate(kGood, &why)) << why;

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of digits sent to field " + std::to_string(c.field));
        const std::string text(c.size, '7');
        const std::string before = app.Text(c.field);
        DWORD_PTR ignored;
        SendMessageTimeoutA(app.item(c.field), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, e2e::kWaitMs,
                            &ignored);

        EXPECT_TRUE(e2e::Click(app.item(c.click), kAnswerMs) &&
                    e2e::WaitFor([&] { return app.Focus() == app.item(c.click); }, kAnswerMs))
            << "a click into field " << c.click << " took effect later than " << kAnswerMs
            << " ms; focus " << app.FocusName();
        const DWORD asked = GetTickCount();
        const e2e::Seen seen = e2e::ReadWindow(app.item(c.field));
        const DWORD answered_ms = GetTickCount() - asked;
        EXPECT_EQ(seen.result, S_OK) << "a client's call for the field";
        EXPECT_LE(answered_ms, kAnswerMs) << "a client's call for the field, ms";

        ASSERT_TRUE(app.running()) << "the program ended, exit code " << app.WaitExit(0);
        ASSERT_TRUE(Flush(app, IDC_A33)) << "posted messages not handled";
        ASSERT_TRUE(app.NoPopup(&why)) << why;

        Texts texts;
        for (int id = IDC_A11; id <= IDC_A33; ++id)
            texts.push_back(app.Text(id));
        const std::string &held = texts[static_cast<size_t>(c.field - IDC_A11)];
        EXPECT_TRUE(held == e2e::Held(text) || held == before)
            << "field holds " << held.size() << " bytes: " << Show(held);
        const CalcOutcome want = CalcTexts(texts);
        app.PostCalculate();
        if (want.calculated) {
            EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == want.text; }) &&
                        Flush(app, IDC_A33) && app.NoPopup(&why))
                << "label " << Show(app.Label()) << ", expected " << Show(want.text);
        } else {
            ASSERT_TRUE(
                e2e::ExpectWarning(app, {c.name, want.fault.warning, IDC_A11 + want.fault.index,
                                         texts, app.Label(), Dismiss::PostedClick}));
        }
        ASSERT_TRUE(app.SetText(c.field, before));
    }
    ASSERT_TRUE(app.SetAndCalculate(kGood, &why)) << why;
    EXPECT_EQ(app.Label(), kGoodLabel);
}

// A text set as Unicode reaches the program in the system code page, where
// a character can take two bytes (code page 932) or become another one.
// Whatever the bytes, the program must judge all of them: the expectation
// comes from the calculation code applied to the field's text as the
// platform gives it in that code page.
TEST(Outside, UnicodeTextsAreJudgedWhole)
{
    const std::wstring digits258(258, L'4');
    const std::wstring cases[] = {
        digits258 + L"\xFF11",                       // full-width digit one: two bytes in 932
        digits258.substr(0, 250) + L"\x3042\x3044",  // two kana: two bytes each in 932
        L"-" + digits258 + L"\x0411",                // Cyrillic capital be: one byte in 1251
    };
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    for (const std::wstring &wide : cases) {
        std::string why;
        ASSERT_TRUE(app.SetAndCalculate(kGood, &why)) << why;
        ASSERT_EQ(app.Label(), kGoodLabel);
        DWORD_PTR chars = 0;
        ASSERT_TRUE(SendMessageTimeoutW(app.item(IDC_A11), WM_SETTEXT, 0,
                                        reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                                        e2e::kWaitMs, &chars));
        ASSERT_TRUE(SendMessageTimeoutW(app.item(IDC_A11), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                        e2e::kWaitMs, &chars));
        Texts texts = kGood;
        texts[0] = app.Text(IDC_A11);
        const std::string where =
            "field " + std::to_string(IDC_A11) + " set to " + std::to_string(wide.size()) +
            " UTF-16 units, holding " + std::to_string(chars) + " characters, " +
            std::to_string(texts[0].size()) + " bytes in code page " + std::to_string(GetACP()) +
            ", ending in " + Show(texts[0].substr(texts[0].size() > 20 ? texts[0].size() - 20 : 0));
        // The whole text the selection must cover, in the field's characters.
        EXPECT_EQ(e2e::Characters(texts[0]), chars) << where;
        app.PostCalculate();
        const CalcOutcome want = CalcTexts(texts);
        if (want.calculated) {
            EXPECT_TRUE(
                e2e::WaitFor([&] { return app.Label() == want.text || app.OwnedPopup(); }) &&
                Flush(app, IDC_A33) && app.Label() == want.text && !app.OwnedPopup())
                << where << ": label " << Show(app.Label()) << ", expected " << Show(want.text)
                << "; windows besides the dialog: " << app.DescribePopups();
            continue;
        }
        ASSERT_TRUE(e2e::ExpectWarning(
            app, {where, kNumber, IDC_A11, texts, kGoodLabel, Dismiss::PostedClick}));
    }
}

}  // namespace
