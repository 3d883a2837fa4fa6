// The Windows setting that tools/e2e.sh prepared (version, code page, DPI,
// screen) as the platform reports it, and the dialog's size following the
// DPI. The script passes what it set up in QUOBRIX_SETTING_*.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using e2e::Environment;
using e2e::Quobrix;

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

// What dpi_probe.exe, beside this driver, prints: the DPI and the screen
// as a program without DPI awareness, as Quobrix.exe, sees them.
struct ProgramView {
    int dpi = 0;
    std::string screen;
};

ProgramView SeenByAProgram()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, n);
    exe = exe.substr(0, exe.find_last_of('\\') + 1) + "dpi_probe.exe";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ProgramView view;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return view;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION info{};
    std::string line = "\"" + exe + "\"";
    const BOOL started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
    CloseHandle(write);
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (started && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(info.hProcess, e2e::kWaitMs);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    char screen[64] = "";
    if (std::sscanf(output.c_str(), "%d %63s", &view.dpi, screen) == 2)
        view.screen = screen;
    return view;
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

// The dialog lays itself out at the DPI it sees, which a platform that
// virtualises DPI keeps at 96; the window the user sees is then that one
// scaled to the screen's DPI.
TEST(Setting, DialogSizeFollowsTheFontAtTheDpi)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    RECT client;
    GetClientRect(app.dialog(), &client);
    const SIZE shown{client.right, client.bottom};
    const int dpi = ScreenDpi(LOGPIXELSY), own_dpi = SeenByAProgram().dpi;
    ASSERT_GT(own_dpi, 0) << "dpi_probe.exe printed no DPI";
    const SIZE own = ClientSize(BaseUnits(own_dpi)), at96 = ClientSize(BaseUnits(96));
    const SIZE want{MulDiv(own.cx, dpi, own_dpi), MulDiv(own.cy, dpi, own_dpi)};
    std::printf("[ setting  ] client area %s at %d DPI, laid out as %s at the %d DPI the dialog"
                " sees; %s at 96 DPI\n",
                Describe(shown).c_str(), dpi, Describe(own).c_str(), own_dpi,
                Describe(at96).c_str());
    // Scaled, each edge of the client area rounds on its own.
    const int slack = own_dpi == dpi ? 0 : 1;
    EXPECT_NEAR(shown.cx, want.cx, slack)
        << "client width: " << Describe(own) << " at " << own_dpi
        << " DPI from the 8-point dialog font, at " << dpi << " DPI";
    EXPECT_NEAR(shown.cy, want.cy, slack)
        << "client height: " << Describe(own) << " at " << own_dpi
        << " DPI from the 8-point dialog font, at " << dpi << " DPI";
    if (dpi > 96) {
        EXPECT_GT(shown.cx, at96.cx) << "width at " << dpi << " DPI against 96 DPI";
        EXPECT_GT(shown.cy, at96.cy) << "height at " << dpi << " DPI against 96 DPI";
    }
}

}  // namespace
