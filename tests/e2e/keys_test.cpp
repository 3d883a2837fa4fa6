// Keys and close requests that a dialog would normally act on, and that
// this one ignores; and the Exit button.
#include "harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using e2e::Quobrix;

TEST(Keys, TabEnterEscapeAltF4AndCloseRequestsChangeNothing)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    // All fields valid, so that a Calculate set off by a key would change
    // the label.
    ASSERT_TRUE(app.EnterAll(e2e::kGood, &why)) << why;
    ASSERT_TRUE(app.Enter(IDC_A22, "5", &why)) << why;

    struct Case {
        const char *name;
        std::function<bool()> act;  // false when the input did not take
    };
    auto key = [](WORD vk) {
        return [vk] {
            e2e::PressKey(vk);
            return true;
        };
    };
    auto post = [&](UINT message, WPARAM wParam) {
        return
            [&app, message, wParam] { return PostMessageA(app.dialog(), message, wParam, 0) != 0; };
    };
    const Case cases[] = {
        {"Tab", key(VK_TAB)},
        {"Shift+Tab", [] { return e2e::PressCombo(VK_SHIFT, VK_TAB); }},
        {"Enter", key(VK_RETURN)},
        {"Escape", key(VK_ESCAPE)},
        {"Alt+F4", [] { return e2e::PressCombo(VK_MENU, VK_F4); }},
        {"WM_CLOSE", post(WM_CLOSE, 0)},
        {"WM_SYSCOMMAND SC_CLOSE", post(WM_SYSCOMMAND, SC_CLOSE)},
        {"Down arrow", key(VK_DOWN)},
    };
    std::string field = "5";
    for (const Case &c : cases) {
        ASSERT_TRUE(c.act()) << c.name << ": the modifier was let go before the key each time";
        // The marker is handled after the key or request before it.
        e2e::TypeText("9");
        field += "9";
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
        ASSERT_TRUE(app.NoPopup(&why)) << c.name << ": " << why;
        EXPECT_EQ(app.Focus(), app.item(IDC_A22))
            << c.name << ": moved the focus from field " << IDC_A22 << " to " << app.FocusName();
        EXPECT_EQ(app.Text(IDC_A22), field) << c.name << ": the marker went elsewhere";
        EXPECT_EQ(app.Label(), "Result:") << c.name << ": set off a calculation";
        // Take the marker out again for the next case.
        e2e::PressKey(VK_BACK);
        field.pop_back();
        ASSERT_TRUE(e2e::WaitFor([&] { return app.Text(IDC_A22) == field; })) << c.name;
        if (HasFailure())
            return;
    }
}

TEST(Exit, ClickEndsTheProcessWithCodeZero)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.EnterAndCalculate(e2e::kGood, &why)) << why;
    ASSERT_TRUE(e2e::Click(app.item(IDOK))) << "a click on Exit did not land on it";
    const DWORD code = app.WaitExit();
    ASSERT_NE(code, static_cast<DWORD>(STILL_ACTIVE))
        << "still running " << e2e::kWaitMs << " ms after a click on Exit";
    EXPECT_EQ(code, 0u) << "exit code";
}

}  // namespace
