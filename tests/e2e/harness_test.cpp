// The harness's own machinery: a wait that saw nothing, or a settling that
// did not wait for the command, or input that went on after a step the
// platform dropped, would let every test built on them pass without having
// seen what it checks, or fail one for the platform's doing.
#include "harness.h"
#include "harness_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Harness, WaitForGivesUpWhenItsTimeRunsOut)
{
    constexpr DWORD kBoundMs = 300;
    int asked = 0;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(e2e::WaitFor(
        [&] {
            ++asked;
            return false;
        },
        kBoundMs))
        << "a condition that never holds";
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, kBoundMs) << "gave up before its time, ms";
    // Far above the bound, so that only a wait that runs on fails here.
    EXPECT_LT(took, kBoundMs + e2e::kWaitMs) << "ms";
    EXPECT_GT(asked, 1) << "times the condition was asked";

    asked = 0;
    EXPECT_TRUE(e2e::WaitFor([&] { return ++asked == 3; })) << "a condition that comes to hold";
    EXPECT_EQ(asked, 3) << "times the condition was asked";
}

// Against a stand-in whose Calculate takes its time: the label has changed
// by the time CalculateAndSettle returns.
TEST(Harness, CalculateAndSettleWaitsForTheCommand)
{
    e2e::Quobrix app({}, e2e::BesideTheDriver("harness_dialog.exe"));
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.CalculateAndSettle(&why)) << why;
    EXPECT_EQ(app.Label(), e2e::kSlowLabel) << "label when CalculateAndSettle returned";
}

// Against a stand-in whose first field drops its first selection and its
// first paste: each is seen not to have happened and done again.
TEST(Harness, InputStepsSeenNotToHappenAreRedone)
{
    e2e::Quobrix app({}, e2e::BesideTheDriver("harness_dialog.exe"));
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetText(IDC_A11, "99"));
    EXPECT_TRUE(app.Enter(IDC_A11, "12", &why)) << "typed over a text: " << why;
    EXPECT_TRUE(e2e::Paste(app.item(IDC_A11), "345"))
        << "pasted over a text, the field shows " << e2e::Show(app.Text(IDC_A11));
    EXPECT_EQ(app.Text(IDC_A11), "345");
}

}  // namespace
