// Quobrix.exe driven from outside, as a test tool, a macro tool or a screen
// reader's value setting does: texts set with WM_SETTEXT, commands posted
// or sent as messages, also while a warning box is up and its modal loop
// dispatches them.
//
// Posted messages are handled in the order they were posted, by a box's
// modal loop as by the main loop. So a selection posted to a field after
// the messages under test is a marker: once it shows, they have all been
// handled, and a test needs no fixed wait to see that nothing more happens.
#include "harness.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;
using Texts = std::vector<std::string>;

using e2e::kFill;
using e2e::kNumber;

const Texts kGood = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};  // "Result: -3"

bool SetAll(const Quobrix &app, const Texts &texts, std::string *why)
{
    for (int k = 0; k < 9; ++k) {
        const std::string &text = texts[static_cast<size_t>(k)];
        if (!app.SetText(1001 + k, text) || app.Text(1001 + k) != text) {
            *why = "WM_SETTEXT of " + Show(text) + " to field " + std::to_string(1001 + k) +
                   " left " + Show(app.Text(1001 + k));
            return false;
        }
    }
    return true;
}

void PostCalculate(const Quobrix &app)
{
    PostMessageA(app.dialog(), WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app.item(1010)));
}

void PostClick(HWND button)
{
    PostMessageA(button, BM_CLICK, 0, 0);
}

// The Calculate command sent from this thread, which waits until the
// program has handled it; false when no answer came.
bool SendCalculate(const Quobrix &app, DWORD timeout_ms)
{
    DWORD_PTR ignored;
    return SendMessageTimeoutA(app.dialog(), WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED),
                               reinterpret_cast<LPARAM>(app.item(1010)), SMTO_ABORTIFHUNG,
                               timeout_ms, &ignored) != 0;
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

// Length in characters of a text in the system code page, which is what an
// edit control counts selections in.
DWORD Characters(const std::string &text)
{
    return static_cast<DWORD>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0));
}

// The label that the calculation code gives nine valid texts.
std::string ResultOf(const Texts &texts)
{
    Matrix3 m;
    for (int k = 0; k < 9; ++k)
        m.e[k] = ConvertEntry(texts[static_cast<size_t>(k)].c_str());
    char buffer[TEXT_BUFFER_SIZE];
    FormatResult(ComputeDeterminant(&m), buffer, sizeof buffer);
    return buffer;
}

// The windows besides the dialog, for failure messages: how many, and the
// first few.
std::string Popups(const Quobrix &app)
{
    const std::vector<HWND> popups = app.Popups();
    std::string out = std::to_string(popups.size());
    for (size_t i = 0; i < popups.size() && i < 3; ++i)
        out += (i == 0 ? ": " : ", ") + Show(e2e::TextOf(popups[i])) + " saying " +
               Show(e2e::ReadMessageBox(popups[i]).text);
    return out + (popups.size() > 3 ? ", ..." : "");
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
    ASSERT_TRUE(SetAll(app, kGood, &why)) << why;
    ASSERT_TRUE(SendCalculate(app, e2e::kWaitMs)) << "no answer to a sent Calculate command";
    ASSERT_EQ(app.Label(), "Result: -3")
        << "Calculate sent with the entries 1 2 3 / 4 5 6 / 7 8 10";

    Texts texts = kGood;
    texts[3] = "4x";
    ASSERT_TRUE(app.SetText(1004, texts[3]));
    PostCalculate(app);
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitFor([&] { return (box = app.OwnedPopup()) != nullptr; }))
        << "no warning box for field 1004 " << Show(texts[3]) << "; label " << Show(app.Label());
    const e2e::MessageBoxView view = e2e::ReadMessageBox(box);
    EXPECT_EQ(view.text, kNumber);
    ASSERT_NE(view.ok, nullptr) << "the warning box has no OK button";

    constexpr int kBurst = 100;
    for (int i = 0; i < kBurst; ++i) {
        PostCalculate(app);
        PostClick(app.item(1010));
    }
    // With the box up, a command that ran would open a box of its own and
    // not return until that one was dismissed.
    EXPECT_TRUE(SendCalculate(app, 3000))
        << "a Calculate command sent while the box is up did not return within 3 s";
    ASSERT_TRUE(Flush(app, 1009)) << "the " << 2 * kBurst
                                  << " posted commands were not handled within " << e2e::kWaitMs
                                  << " ms; program running: " << app.running()
                                  << "; windows besides the dialog: " << Popups(app);
    EXPECT_TRUE(app.Popups() == std::vector<HWND>{box})
        << "after " << 2 * kBurst << " posted Calculate commands and one sent, windows besides "
        << "the dialog: " << Popups(app) << "; expected only the first box";
    ASSERT_TRUE(app.running()) << "the program ended, exit code " << app.WaitExit(0);
    EXPECT_EQ(app.Label(), "Result: -3") << "label while the box is up";

    PostClick(view.ok);
    ASSERT_TRUE(e2e::WaitFor([&] { return !IsWindow(box); }))
        << "the warning box stayed open after a click sent to its OK button";
    ASSERT_TRUE(Flush(app, 1009));
    EXPECT_EQ(app.OwnedPopup(), nullptr) << "a box opened after the first: " << Popups(app);
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(1004); }, 3000))
        << "focus after the box: " << app.FocusName() << ", expected field 1004";
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Selection(1004) == MAKELONG(0, 2); }, 3000))
        << "selection in field 1004 " << Show(texts[3])
        << " after the box: " << LOWORD(app.Selection(1004)) << ".." << HIWORD(app.Selection(1004))
        << ", expected 0..2";
    EXPECT_EQ(app.Label(), "Result: -3") << "label after the box";

    // Both ways of sending the command work again once the box is gone.
    ASSERT_TRUE(app.SetText(1004, "9"));
    PostCalculate(app);
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == "Result: 17"; }))
        << "posted Calculate after the box, entries 1 2 3 / 9 5 6 / 7 8 10: label "
        << Show(app.Label())
        << ", expected \"Result: 17\"; windows besides the dialog: " << Popups(app);
    ASSERT_TRUE(app.SetText(1009, "0"));
    PostClick(app.item(1010));
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == "Result: 147"; }))
        << "BM_CLICK on Calculate after the box, entries 1 2 3 / 9 5 6 / 7 8 0: label "
        << Show(app.Label())
        << ", expected \"Result: 147\"; windows besides the dialog: " << Popups(app);
}

// Exit posted while a warning box is up ends the program with code 0,
// also behind Calculate commands posted before it.
TEST(Outside, ExitWhileAWarningIsUpEndsWithCodeZero)
{
    for (int burst : {0, 50}) {
        SCOPED_TRACE(std::to_string(burst) + " Calculate commands posted before Exit");
        Quobrix app;
        ASSERT_TRUE(app.started()) << app.failure();
        PostCalculate(app);
        HWND box = nullptr;
        ASSERT_TRUE(e2e::WaitFor([&] { return (box = app.OwnedPopup()) != nullptr; }))
            << "no warning box for nine empty fields";
        EXPECT_EQ(e2e::ReadMessageBox(box).text, kFill);
        for (int i = 0; i < burst; ++i)
            PostCalculate(app);
        PostMessageA(app.dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(app.item(IDOK)));
        const DWORD code = app.WaitExit();
        EXPECT_EQ(code, 0u) << (code == STILL_ACTIVE
                                    ? "still running; windows besides the dialog: " + Popups(app)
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
        {"259 digits and a letter", 1005, digits259 + "x", 0, kNumber, 1005},
        {"a letter past the 259th of 400", 1001, std::string(300, '1') + "x" + std::string(99, '1'),
         0, kNumber, 1001},
        {"260 digits", 1009, digits259 + "7", 0, kNumber, 1009},
        {"601 characters of a signed decimal", 1003,
         "-" + std::string(300, '2') + "." + std::string(299, '3'), 0, kNumber, 1003},
        {"long behind an empty field", 1008, digits259 + "7", 1006, kFill, 1006},
        {"long before an empty field", 1002, digits259 + "x", 1007, kNumber, 1002},
    };
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(SetAll(app, kGood, &why)) << why;
    ASSERT_TRUE(SendCalculate(app, e2e::kWaitMs)) << "no answer to a sent Calculate command";
    ASSERT_EQ(app.Label(), "Result: -3");

    for (const Case &c : cases) {
        Texts texts = kGood;
        texts[static_cast<size_t>(c.field - 1001)] = c.text;
        if (c.empty != 0)
            texts[static_cast<size_t>(c.empty - 1001)] = "";
        const std::string where =
            std::string(c.name) + ", field " + std::to_string(c.field) + " set to " + Show(c.text);
        ASSERT_TRUE(SetAll(app, texts, &why)) << where << ": " << why;
        PostCalculate(app);
        HWND box = nullptr;
        ASSERT_TRUE(e2e::WaitFor([&] {
                        return (box = app.OwnedPopup()) != nullptr || app.Label() != "Result: -3";
                    }) &&
                    box != nullptr)
            << where << ": expected the warning " << Show(c.message) << ", no box opened; label "
            << Show(app.Label());
        const e2e::MessageBoxView view = e2e::ReadMessageBox(box);
        EXPECT_EQ(view.text, c.message) << where;
        EXPECT_EQ(view.caption, "Warning") << where;
        EXPECT_EQ(view.owner, app.dialog()) << where << ": box not owned by the main dialog";
        EXPECT_EQ(view.button_ids, std::vector<int>{IDOK}) << where << ": button identifiers";
        ASSERT_NE(view.ok, nullptr) << where << ": no OK button";
        PostClick(view.ok);
        ASSERT_TRUE(e2e::WaitFor([&] { return !IsWindow(box); }))
            << where << ": the box stayed open after a click sent to its OK button";

        EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(c.faulty); }, 3000))
            << where << ": focus " << app.FocusName() << ", expected field " << c.faulty;
        if (c.message == kNumber) {
            const DWORD want = static_cast<DWORD>(MAKELONG(0, Characters(c.text)));
            EXPECT_TRUE(e2e::WaitFor([&] { return app.Selection(c.faulty) == want; }, 3000))
                << where << ": selection " << LOWORD(app.Selection(c.faulty)) << ".."
                << HIWORD(app.Selection(c.faulty)) << ", expected the whole text 0.."
                << HIWORD(want);
        }
        EXPECT_EQ(app.Label(), "Result: -3") << where << ": label changed";
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(app.Text(1001 + k), texts[static_cast<size_t>(k)])
                << where << ": field " << 1001 + k << " changed";
        if (HasFatalFailure())
            return;
    }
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
        ASSERT_TRUE(SetAll(app, kGood, &why)) << why;
        ASSERT_TRUE(SendCalculate(app, e2e::kWaitMs)) << "no answer to a sent Calculate command";
        ASSERT_EQ(app.Label(), "Result: -3");
        DWORD_PTR chars = 0;
        ASSERT_TRUE(SendMessageTimeoutW(app.item(1001), WM_SETTEXT, 0,
                                        reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                                        e2e::kWaitMs, &chars));
        ASSERT_TRUE(SendMessageTimeoutW(app.item(1001), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                        e2e::kWaitMs, &chars));
        Texts texts = kGood;
        texts[0] = app.Text(1001);
        const std::string where =
            "field 1001 set to " + std::to_string(wide.size()) + " UTF-16 units, holding " +
            std::to_string(chars) + " characters, " + std::to_string(texts[0].size()) +
            " bytes in code page " + std::to_string(GetACP()) + ", ending in " +
            Show(texts[0].substr(texts[0].size() > 20 ? texts[0].size() - 20 : 0));
        PostCalculate(app);
        HWND box = nullptr;
        if (CheckEntryText(texts[0].c_str(), static_cast<int>(texts[0].size())) == Valid) {
            const std::string want = ResultOf(texts);
            EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == want || app.OwnedPopup(); }) &&
                        Flush(app, 1009) && app.Label() == want && !app.OwnedPopup())
                << where << ": label " << Show(app.Label()) << ", expected " << Show(want)
                << "; windows besides the dialog: " << Popups(app);
            continue;
        }
        ASSERT_TRUE(e2e::WaitFor([&] {
                        return (box = app.OwnedPopup()) != nullptr || app.Label() != "Result: -3";
                    }) &&
                    box != nullptr)
            << where << ": expected the malformed-number warning, no box opened; label "
            << Show(app.Label());
        const e2e::MessageBoxView view = e2e::ReadMessageBox(box);
        EXPECT_EQ(view.text, kNumber) << where;
        ASSERT_NE(view.ok, nullptr) << where << ": no OK button";
        PostClick(view.ok);
        ASSERT_TRUE(e2e::WaitFor([&] { return !IsWindow(box); })) << where << ": box stayed open";
        EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(1001); }, 3000))
            << where << ": focus " << app.FocusName() << ", expected field 1001";
        const DWORD selection = static_cast<DWORD>(MAKELONG(0, chars));
        EXPECT_TRUE(e2e::WaitFor([&] { return app.Selection(1001) == selection; }, 3000))
            << where << ": selection " << LOWORD(app.Selection(1001)) << ".."
            << HIWORD(app.Selection(1001)) << ", expected the whole text 0.." << chars;
        EXPECT_EQ(app.Label(), "Result: -3") << where << ": label changed";
    }
}

}  // namespace
