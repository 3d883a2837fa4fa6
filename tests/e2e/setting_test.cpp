// The Windows setting that tools/e2e.sh prepared (version, code page, DPI,
// screen) as the platform reports it, and the dialog's size following the
// DPI. The script passes what it set up in QUOBRIX_SETTING_*.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace
{

using e2e::Environment;
using e2e::ProgramView;
using e2e::Quobrix;
using e2e::SeenByAProgram;

std::string ReportedVersion()
{
    using RtlGetVersionFn = LONG(WINAPI *)(OSVERSIONINFOW *);
    auto get = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    if (get == nullptr)
        return "<no RtlGetVersion in ntdll>";
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (get(&info) != 0)
        return "<RtlGetVersion failed>";
    return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion);
}

int ScreenDpi(int index)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return dpi;
}

TEST(Setting, ThePlatformReportsWhatTheScriptSetUp)
{
    const std::string name = Environment("QUOBRIX_SETTING");
    ASSERT_FALSE(name.empty()) << "QUOBRIX_SETTING is not set: run the driver through tools/e2e.sh";
    const std::string version = ReportedVersion();
    const ProgramView program = SeenByAProgram();
    std::printf("[ setting  ] %s: Windows %s, code page %u, %d DPI, screen %dx%d (a program without"
                " DPI awareness sees %d DPI, %s)\n",
                name.c_str(), version.c_str(), GetACP(), ScreenDpi(LOGPIXELSX),
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), program.dpi,
                program.screen.c_str());
    ASSERT_GT(program.dpi, 0) << "dpi_probe.exe printed nothing that reads as a DPI and a screen";

    // What is checked, what the script set up, what the platform reports,
    // and whether the script may leave it as Wine has it (no value).
    struct Row {
        const char *what;
        std::string want;
        std::string seen;
        bool may_be_left;
    };
    const Row rows[] = {
        {"Windows version (RtlGetVersion)", Environment("QUOBRIX_SETTING_VERSION"), version, true},
        {"ANSI code page (GetACP)", Environment("QUOBRIX_SETTING_CODEPAGE"),
         std::to_string(GetACP()), false},
        {"horizontal DPI (LOGPIXELSX)", Environment("QUOBRIX_SETTING_DPI"),
         std::to_string(ScreenDpi(LOGPIXELSX)), false},
        {"vertical DPI (LOGPIXELSY)", Environment("QUOBRIX_SETTING_DPI"),
         std::to_string(ScreenDpi(LOGPIXELSY)), false},
        {"screen size (SM_CXSCREEN x SM_CYSCREEN)", Environment("QUOBRIX_SETTING_SCREEN"),
         std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
             std::to_string(GetSystemMetrics(SM_CYSCREEN)),
         false},
    };
    for (const Row &row : rows) {
        if (row.want.empty()) {
            EXPECT_TRUE(row.may_be_left) << name << ": the script passed no " << row.what;
            continue;
        }
        EXPECT_EQ(row.seen, row.want) << name << ": " << row.what;
    }
}

// Dialog base units the way the platform derives them from a font: the
// average width of the letters and the cell height.
SIZE BaseUnits(int dpi)
{
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontA(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SIZE letters{};
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(screen, alphabet, 52, &letters);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// The template's 114 x 92 units in pixels for base units.
SIZE ClientSize(SIZE units)
{
    return SIZE{MulDiv(114, units.cx, 4), MulDiv(92, units.cy, 8)};
}

std::string Describe(SIZE size)
{
    return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

SIZE SizeOf(const RECT &r)
{
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The dialog lays itself out at the DPI it is given, which a platform that
// virtualises DPI keeps at 96 and then scales the whole window to the
// screen's DPI: what the user sees is that window, larger.
TEST(Setting, DialogSizeFollowsTheFontAtTheDpi)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    HWND dlg = app.dialog();
    const int dpi = ScreenDpi(LOGPIXELSY), own_dpi = SeenByAProgram().dpi;
    ASSERT_GT(own_dpi, 0) << "dpi_probe.exe printed no DPI";

    const SIZE want_client = ClientSize(BaseUnits(own_dpi));
    const auto own_view = [dlg] {
        RECT client, window;
        GetClientRect(dlg, &client);
        GetWindowRect(dlg, &window);
        return std::make_pair(SizeOf(client), SizeOf(window));
    };
    const auto [own_client, own] = e2e::AsTheProgramSees(own_view);
    const std::string at_own = std::to_string(own_dpi) + " DPI the dialog is given";
    EXPECT_EQ(own_client.cx, want_client.cx)
        << "client width at the " << at_own << ", from the 8-point dialog font's base units";
    // Where the platform scales the window (the dialog is given another DPI
    // than the screen's), Wine 10 gives the dialog a taller client area than
    // its template's.
    if (own_dpi == dpi)
        EXPECT_EQ(own_client.cy, want_client.cy)
            << "client height at the " << at_own << ", from the 8-point dialog font's base units";
    else
        EXPECT_GE(own_client.cy, want_client.cy)
            << "client height at the " << at_own << ", from the 8-point dialog font's base units";

    RECT shown_window;
    GetWindowRect(dlg, &shown_window);
    const SIZE shown = SizeOf(shown_window);
    const SIZE want{MulDiv(own.cx, dpi, own_dpi), MulDiv(own.cy, dpi, own_dpi)};
    const SIZE at96 = ClientSize(BaseUnits(96));
    std::printf("[ setting  ] window %s at %d DPI, laid out as %s (client %s) at the %d DPI the"
                " dialog is given; client %s at 96 DPI\n",
                Describe(shown).c_str(), dpi, Describe(own).c_str(), Describe(own_client).c_str(),
                own_dpi, Describe(at96).c_str());
    // Scaled, each edge rounds on its own.
    const int slack = own_dpi == dpi ? 0 : 1;
    EXPECT_NEAR(shown.cx, want.cx, slack) << "window width at " << dpi << " DPI";
    EXPECT_NEAR(shown.cy, want.cy, slack) << "window height at " << dpi << " DPI";
    if (dpi > 96) {
        EXPECT_GT(shown.cx, at96.cx) << "width at " << dpi << " DPI against 96 DPI";
        EXPECT_GT(shown.cy, at96.cy) << "height at " << dpi << " DPI against 96 DPI";
    }
}

}  // namespace
