// Keys and close requests that a dialog would normally act on, and that
// this one ignores; and the Exit button.
#include "harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;

// Each case acts, then types a 9 as its marker into field 1005, waits for it to show somewhere,
// checks that nothing else changed and deletes it again.
TEST(Keys, TabEnterEscapeAltF4AndCloseRequestsChangeNothing)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    // All fields valid, so that a Calculate set off by a key would change
    // the label.
    const std::vector<std::string> good = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
    ASSERT_TRUE(app.EnterAll(good, &why)) << why;
    // The field already holds "5"; entering it again puts the focus here, where the markers must
    // land.
    ASSERT_TRUE(app.Enter(IDC_A22, "5", &why)) << why;

    struct Case {
        const char *name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Tab", [] { e2e::PressKey(VK_TAB); }},
        {"Shift+Tab", [] { e2e::PressCombo(VK_SHIFT, VK_TAB); }},
        {"Enter", [] { e2e::PressKey(VK_RETURN); }},
        {"Escape", [] { e2e::PressKey(VK_ESCAPE); }},
        {"Alt+F4", [] { e2e::PressCombo(VK_MENU, VK_F4); }},
        {"WM_CLOSE", [&] { PostMessageA(app.dialog(), WM_CLOSE, 0, 0); }},
        {"WM_SYSCOMMAND SC_CLOSE", [&] { PostMessageA(app.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Down arrow", [] { e2e::PressKey(VK_DOWN); }},
    };
    std::string field = "5";
    for (const Case &c : cases) {
        c.act();
        // The marker is handled after the key or request before it.
        e2e::TypeText("9");
        field += "9";
        // The entries contain no 9, so a 9 in any field is the marker, even if the focus moved. A
        // box, an exit or a hidden window also ends the wait, so that the checks below name the
        // cause instead of a time-out.
        const bool marked = e2e::WaitFor([&] {
            for (int id = IDC_A11; id <= IDC_A33; ++id)
                if (app.Text(id).find('9') != std::string::npos)
                    return true;
            return app.OwnedPopup() != nullptr || !app.running() || !IsWindowVisible(app.dialog());
        });
        ASSERT_TRUE(marked) << c.name << ": the marker key typed after it never showed";
        ASSERT_TRUE(app.running())
            << c.name << ": the process ended, exit code " << app.WaitExit(0);
        ASSERT_TRUE(IsWindow(app.dialog()) && IsWindowVisible(app.dialog()))
            << c.name << ": the window closed or hid";
        HWND box = app.OwnedPopup();
        ASSERT_EQ(box, nullptr) << c.name
                                << ": a box opened: " << Show(e2e::ReadMessageBox(box).text);
        EXPECT_EQ(app.Focus(), app.item(IDC_A22))
            << c.name << ": moved the focus from field 1005 to " << app.FocusName();
        EXPECT_EQ(app.Text(IDC_A22), field) << c.name << ": the marker went elsewhere";
        // The label still has its starting text because no calculation has run; these entries
        // would give "Result: -3".
        EXPECT_EQ(app.Label(), "Result:") << c.name << ": set off a calculation";
        // Take the marker out again for the next case.
        e2e::PressKey(VK_BACK);
        field.pop_back();
        // The 9 must be gone before the next case, or its wait would end at once on the old
        // marker.
        ASSERT_TRUE(e2e::WaitFor([&] { return app.Text(IDC_A22) == field; })) << c.name;
        // The EXPECT checks above let the loop go on, so stop here: after a moved focus, later
        // cases would start from the wrong state.
        if (HasFailure())
            return;
    }
}

TEST(Exit, ClickEndsTheProcessWithCodeZero)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.EnterAll({"1", "2", "3", "4", "5", "6", "7", "8", "10"}, &why)) << why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
    e2e::ClickCenter(app.item(IDOK));
    const DWORD code = app.WaitExit();
    // WaitExit returns STILL_ACTIVE on time-out, so that is ruled out before the value is judged
    // as an exit code.
    ASSERT_NE(code, static_cast<DWORD>(STILL_ACTIVE))
        << "still running " << e2e::kWaitMs << " ms after a click on Exit";
    EXPECT_EQ(code, 0u) << "exit code";
}

}  // namespace
