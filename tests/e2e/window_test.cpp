// The main window as it appears on the desktop, and the state it starts in.
// The template's exact bytes are checked in the executable by tests/pe.
#include "determinant.h"
#include "harness.h"
#include "main_dialog.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using e2e::kGood;
using e2e::kGoodLabel;
using e2e::Quobrix;
using e2e::Show;

// kGood with its last entry 0: typed, its result shows that the typing
// reached the dialog.
const e2e::Texts kTyped = {"1", "2", "3", "4", "5", "6", "7", "8", "0"};

struct Resource {
    HMODULE module = nullptr;
    const BYTE *data = nullptr;
    size_t size = 0;
};

Resource LoadQuobrixResource(LPCSTR type, LPCSTR name)
{
    Resource out;
    out.module = LoadLibraryExA(e2e::QuobrixPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (out.module == nullptr)
        return out;
    HRSRC found =
        FindResourceExA(out.module, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (found == nullptr)
        return out;
    out.size = SizeofResource(out.module, found);
    out.data = static_cast<const BYTE *>(LockResource(LoadResource(out.module, found)));
    return out;
}

INT_PTR CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The dialog-unit rectangles converted the way the platform converts them
// for this template's font: a hidden copy of the same dialog in the driver,
// made under Quobrix.exe's manifest, so that its controls are the classes
// that the program gets (Common Controls 6), with a static control made
// there as the program makes its hidden labels.
class DialogUnits
{
  public:
    DialogUnits()
    {
        const std::string program = e2e::QuobrixPath();
        ACTCTXA manifest{};
        manifest.cbSize = sizeof manifest;
        manifest.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        manifest.lpSource = program.c_str();
        manifest.lpResourceName = MAKEINTRESOURCEA(1);
        HANDLE context = CreateActCtxA(&manifest);
        ULONG_PTR cookie = 0;
        if (context == INVALID_HANDLE_VALUE || !ActivateActCtx(context, &cookie))
            return;
        Build();
        DeactivateActCtx(0, cookie);
        ReleaseActCtx(context);
    }
    ~DialogUnits()
    {
        if (dialog_ != nullptr)
            DestroyWindow(dialog_);
    }
    bool ok() const { return dialog_ != nullptr && label_ != nullptr; }
    HWND dialog() const { return dialog_; }
    HWND label() const { return label_; }

    // The client area that the platform gives a dialog of this template.
    RECT Client() const
    {
        RECT client{};
        GetClientRect(dialog_, &client);
        return client;
    }
    // The platform converts a control's position and its size each on its
    // own, so the right edge is the converted x plus the converted width
    // (which differ from the converted x + cx at some DPIs).
    RECT Map(int x, int y, int cx, int cy) const
    {
        RECT r{x, y, cx, cy};
        MapDialogRect(dialog_, &r);
        return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
    }

  private:
    void Build()
    {
        Resource res = LoadQuobrixResource(RT_DIALOG, MAKEINTRESOURCEA(IDD_MAIN));
        if (res.data == nullptr)
            return;
        std::vector<BYTE> copy(res.data, res.data + res.size);
        // Keep the copy out of sight and off the top of the z order.
        DWORD style, ex_style;
        std::memcpy(&ex_style, copy.data() + 8, 4);
        std::memcpy(&style, copy.data() + 12, 4);
        style &= ~static_cast<DWORD>(WS_VISIBLE | DS_SYSMODAL);
        ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST | WS_EX_APPWINDOW);
        std::memcpy(copy.data() + 8, &ex_style, 4);
        std::memcpy(copy.data() + 12, &style, 4);
        dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()),
                                             nullptr, Ignore, 0);
        FreeLibrary(res.module);
        if (dialog_ != nullptr)
            label_ = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "STATIC", "", WS_CHILD | SS_LEFT, 0, 0,
                                     10, 10, dialog_, nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    HWND dialog_ = nullptr;
    HWND label_ = nullptr;
};

std::string Describe(const RECT &r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

void CheckGeometry(const Quobrix &app, const DialogUnits &units)
{
    HWND dlg = app.dialog();

    RECT client;
    GetClientRect(dlg, &client);
    // Which is the template's 114 x 92 units, but where the platform
    // scales a dialog without DPI awareness (Wine 10 gives it a taller one).
    const RECT want_client = units.Client();
    EXPECT_EQ(Describe(client), Describe(want_client))
        << "client area of 114 x 92 units ("
        << Describe(units.Map(0, 0, kDialogWidth, kDialogHeight))
        << ") as the platform gives it to a dialog of this template";

    RECT window, work;
    GetWindowRect(dlg, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const long w = window.right - window.left, h = window.bottom - window.top;
    const long want_left = work.left + (work.right - work.left - w) / 2;
    const long want_top = work.top + (work.bottom - work.top - h) / 2;
    EXPECT_LE(std::labs(window.left - want_left), 1)
        << "window " << Describe(window) << " not centred across work area " << Describe(work);
    EXPECT_LE(std::labs(window.top - want_top), 1)
        << "window " << Describe(window) << " not centred down work area " << Describe(work);

    for (const Control &want : kControls) {
        HWND control = app.item(want.id);
        if (control == nullptr) {
            ADD_FAILURE() << "no control " << want.id;
            continue;
        }
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
        EXPECT_EQ(Describe(r), Describe(units.Map(want.x, want.y, want.cx, want.cy)))
            << "client rectangle of control " << want.id << " (" << want.x << "," << want.y << " "
            << want.cx << "x" << want.cy << " units)";
    }
}

TEST(Window, FrameCaptionAndStyles)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    HWND dlg = app.dialog();
    EXPECT_EQ(e2e::TextOf(dlg), "Quobrix") << "caption";
    EXPECT_TRUE(IsWindowVisible(dlg)) << "window not visible after start";

    const DWORD style = static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE));
    // The live window carries what the platform adds to every shown
    // top-level dialog: visible, clipping of its siblings, and the 3-D look
    // that Wine turns on for all dialogs.
    const DWORD want_style = kDialogStyle | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK;
    EXPECT_EQ(Hex(style), Hex(want_style)) << "live dialog style";
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_CAPTION))
        << "style " << Hex(style) << " is not a popup with a caption";
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u)
        << "style " << Hex(style) << " has a system menu, caption buttons or a sizing frame";

    const DWORD ex_style = static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE));
    EXPECT_EQ(ex_style & kDialogExStyle, kDialogExStyle)
        << "extended style " << Hex(ex_style) << " lacks topmost or app-window";
    // Derived by the platform: the modal frame and edge from DS_MODALFRAME
    // and the caption, control-parent from being a dialog.
    const DWORD want_ex =
        kDialogExStyle | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    EXPECT_EQ(Hex(ex_style), Hex(want_ex)) << "live extended style";
}

// Which of two colours a pixel is nearer to.
long Distance(const unsigned char *rgb, COLORREF colour)
{
    return std::labs(rgb[0] - GetRValue(colour)) + std::labs(rgb[1] - GetGValue(colour)) +
           std::labs(rgb[2] - GetBValue(colour));
}

// Once shown, the dialog is the active window and its caption says so. In
// the virtual desktop Wine draws the caption: a patch at its right end,
// past the caption text and with no buttons there, must be in the active
// caption's colours (its gradient's end and start) rather than the
// inactive one's. Under a window manager, which draws it, the window
// manager's active window must be the dialog.
TEST(Window, TheCaptionIsDrawnActiveOnceShown)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    if (e2e::UnderWindowManager()) {
        unsigned long active = 0;
        ASSERT_TRUE(e2e::WaitFor([&] {
            return e2e::XActiveWindow(&active, &why) && active == e2e::XWindowOf(app.dialog());
        })) << "the window manager's active window is "
            << e2e::XId(active) << ", the dialog's " << e2e::XId(e2e::XWindowOf(app.dialog()))
            << why;
        return;
    }
    POINT client{0, 0};
    ClientToScreen(app.dialog(), &client);
    RECT client_rect;
    GetClientRect(app.dialog(), &client_rect);
    const long size = 4;
    const long x = client.x + client_rect.right - 3 * size;
    const long y = client.y - GetSystemMetrics(SM_CYCAPTION) / 2 - size / 2;
    // Polled: Wine puts what a window draws on the X display a moment later.
    int active = 0, inactive = 0;
    auto read = [&] {
        std::string rgb;
        active = inactive = 0;
        if (!e2e::ReadDisplayPixels("-root", x, y, size, size, &rgb, &why))
            return false;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            const auto *pixel = reinterpret_cast<const unsigned char *>(rgb.data() + i);
            const long to_active =
                std::min(Distance(pixel, GetSysColor(COLOR_ACTIVECAPTION)),
                         Distance(pixel, GetSysColor(COLOR_GRADIENTACTIVECAPTION)));
            const long to_inactive =
                std::min(Distance(pixel, GetSysColor(COLOR_INACTIVECAPTION)),
                         Distance(pixel, GetSysColor(COLOR_GRADIENTINACTIVECAPTION)));
            ++(to_active < to_inactive ? active : inactive);
        }
        return active > 0 && inactive == 0;
    };
    EXPECT_TRUE(e2e::WaitFor(read)) << why;
    EXPECT_EQ(inactive, 0) << active << " pixels of the caption at (" << x << "," << y
                           << ") in the active caption's colours, " << inactive
                           << " in the inactive one's";
}

// In the dialog's own coordinates, at the DPI it is given, against a
// dialog made from the same template at that DPI.
TEST(Window, GeometryFollowsTheTemplateAndIsCentred)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    e2e::AsTheProgramSees([&app] {
        DialogUnits units;
        EXPECT_TRUE(units.ok()) << "could not build the reference dialog";
        if (units.ok())
            CheckGeometry(app, units);
        return 0;
    });
}

TEST(Window, ControlsInTemplateOrderWithTheirClassesTextsAndStyles)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::vector<HWND> children;
    for (HWND c = GetWindow(app.dialog(), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    ASSERT_EQ(children.size(), std::size(kControls)) << "number of child windows";

    for (size_t i = 0; i < children.size(); ++i) {
        const Control &want = kControls[i];
        HWND c = children[i];
        SCOPED_TRACE("child " + std::to_string(i + 1) + " in z order, expected control " +
                     std::to_string(want.id));
        EXPECT_EQ(GetDlgCtrlID(c), want.id) << "identifier";
        EXPECT_EQ(_stricmp(e2e::ClassOf(c).c_str(), ClassName(want.classOrdinal)), 0)
            << "class " << e2e::ClassOf(c) << ", expected " << ClassName(want.classOrdinal);
        EXPECT_EQ(e2e::TextOf(c), want.title) << "text";
        const DWORD style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
        const DWORD ex_style = static_cast<DWORD>(GetWindowLongA(c, GWL_EXSTYLE));
        // Dialog controls get no-parent-notify from the platform; Wine shows
        // an edit control's border as a client edge.
        DWORD want_style = want.style, want_ex = WS_EX_NOPARENTNOTIFY;
        if (want.classOrdinal == kEdit) {
            want_style &= ~static_cast<DWORD>(WS_BORDER);
            want_ex |= WS_EX_CLIENTEDGE;
        }
        EXPECT_EQ(Hex(style), Hex(want_style)) << "live style (template " << Hex(want.style) << ")";
        EXPECT_EQ(Hex(ex_style), Hex(want_ex)) << "live extended style";
    }
}

// Every window keeps the character set it was made with: the dialog and
// its controls as the platform makes them from the same template, without
// the program's watches in front of their procedures, and the fields'
// hidden name labels as it makes a static control through the 8-bit entry
// point. Asked
// at start and again once a client's first request has made the labels
// and ended the watch for it.
TEST(Window, EveryWindowKeepsTheCharacterSetItWasMadeWith)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    DialogUnits reference;
    ASSERT_TRUE(reference.ok()) << "could not build the reference dialog";
    auto unicode = [](HWND window) { return IsWindowUnicode(window) ? "Unicode" : "8-bit"; };
    auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_STREQ(unicode(app.dialog()), unicode(reference.dialog())) << "the dialog";
        for (const Control &want : kControls)
            EXPECT_STREQ(unicode(app.item(want.id)),
                         unicode(GetDlgItem(reference.dialog(), want.id)))
                << "control " << want.id << " (" << ClassName(want.classOrdinal) << ")";
        for (int k = 0; k < MATRIX_ENTRIES; ++k) {
            HWND label = app.item(IDC_NAME_A11 + k);
            if (label != nullptr) {
                EXPECT_STREQ(unicode(label), unicode(reference.label()))
                    << "name label " << IDC_NAME_A11 + k;
            }
        }
    };
    check("at start");
    DWORD_PTR ignored;
    ASSERT_TRUE(SendMessageTimeoutA(app.item(IDC_A22), WM_GETOBJECT, 0,
                                    static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG,
                                    e2e::kWaitMs, &ignored))
        << "no answer to a client's request";
    ASSERT_TRUE(e2e::WaitFor([&] { return app.item(IDC_NAME_A11 + MATRIX_ENTRIES - 1); }))
        << "no name labels after a client's request";
    check("after a client's first request");
}

// The state right after start: focus, label, limits, the window shown in
// its normal state whatever show command the process got, and no notice
// taken of the command line.
TEST(StartUp, FocusLabelAndLimitsWhateverTheStartingConditions)
{
    RECT reference{};
    {
        Quobrix app;
        ASSERT_TRUE(app.started()) << app.failure();
        GetWindowRect(app.dialog(), &reference);
    }
    struct Case {
        const char *name;
        Quobrix::Options options;
    };
    const Case cases[] = {
        {"plain start", {}},
        {"show command SW_MINIMIZE", {"", true, SW_MINIMIZE}},
        {"show command SW_HIDE", {"", true, SW_HIDE}},
        {"show command SW_SHOWMINNOACTIVE", {"", true, SW_SHOWMINNOACTIVE}},
        {"show command SW_MAXIMIZE", {"", true, SW_SHOWMAXIMIZED}},
        {"command line text", {"1 2 3 /exit -calculate \"Result: 9\" --help", false, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Quobrix app(c.options);
        ASSERT_TRUE(app.started()) << app.failure();
        HWND dlg = app.dialog();
        EXPECT_TRUE(IsWindowVisible(dlg)) << "not visible";
        EXPECT_FALSE(IsIconic(dlg)) << "minimized";
        EXPECT_FALSE(IsZoomed(dlg)) << "maximized";
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(dlg, &placement);
        EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL)) << "placement show command";
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_EQ(Describe(r), Describe(reference)) << "window rectangle";
        EXPECT_EQ(app.Focus(), app.item(IDC_A11)) << "focus is on " << app.FocusName();
        EXPECT_EQ(app.Label(), "Result:") << "label";
        for (int id = IDC_A11; id <= IDC_A33; ++id) {
            DWORD_PTR limit = 0;
            SendMessageTimeoutA(app.item(id), EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, e2e::kWaitMs,
                                &limit);
            EXPECT_EQ(limit, 259u) << "text limit of field " << id;
            EXPECT_EQ(app.Text(id), "") << "text of field " << id;
        }
    }
}

// A window opened after the dialog, by the same user: Wine's Notepad.
class LaterWindow
{
  public:
    LaterWindow()
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        char line[] = "notepad.exe";
        if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info_))
            return;
        e2e::WaitFor([&] {
            const std::vector<HWND> windows = e2e::VisibleWindowsOf(info_.dwProcessId);
            window_ = windows.empty() ? nullptr : windows.front();
            return window_ != nullptr;
        });
    }
    ~LaterWindow()
    {
        if (info_.hProcess == nullptr)
            return;
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, e2e::kWaitMs);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    LaterWindow(const LaterWindow &) = delete;
    LaterWindow &operator=(const LaterWindow &) = delete;
    HWND window() const { return window_; }

  private:
    PROCESS_INFORMATION info_{};
    HWND window_ = nullptr;
};

// The position of an X window in the window manager's stacking, counted
// from the bottom; -1 when it is not there.
long StackPosition(const std::vector<unsigned long> &stack, unsigned long window)
{
    const auto at = std::find(stack.begin(), stack.end(), window);
    return at == stack.end() ? -1 : at - stack.begin();
}

constexpr char kVirtualDesktop[] =
    "Wine's virtual desktop has no window manager: there a topmost window is not kept above a "
    "window that opens later (docs/testing.md)";

// "Above other windows": in the X stacking order that the window manager
// keeps, the dialog stays above a window opened after it.
TEST(WindowManager, TheDialogStaysAboveAWindowOpenedAfterIt)
{
    if (!e2e::UnderWindowManager())
        GTEST_SKIP() << kVirtualDesktop;
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    LaterWindow later;
    ASSERT_NE(later.window(), nullptr) << "Notepad showed no window";
    const unsigned long dialog = e2e::XWindowOf(app.dialog());
    const unsigned long other = e2e::XWindowOf(later.window());
    std::vector<unsigned long> stack;
    std::string why;
    ASSERT_TRUE(e2e::WaitFor([&] {
        return e2e::XStacking(&stack, &why) && StackPosition(stack, dialog) >= 0 &&
               StackPosition(stack, other) >= 0;
    })) << "the window manager does not stack both X windows, the dialog's "
        << e2e::XId(dialog) << " and Notepad's " << e2e::XId(other) << why;
    EXPECT_GT(StackPosition(stack, dialog), StackPosition(stack, other))
        << "the dialog " << e2e::XId(dialog) << " lies below Notepad " << e2e::XId(other)
        << " opened after it";
}

// The window manager frames the dialog with buttons that the dialog's
// style has none of: in Debian's openbox configuration, from the left,
// minimize, maximize and close (titleLayout NLIMC, the window's icon first).
// Maximize and close change nothing. Minimize takes the window off the
// screen: the window manager keeps it as an iconic X window until a window
// list or taskbar activates it again, and then it comes back as it was, and
// working.
//
// The clicks go through the real X pointer, to the window manager, which
// handles them in order; so does Wine with what the window manager sends
// the program. Wine takes the foreground from the dialog when the window
// manager takes the X focus from it at the minimize: once that shows,
// whatever maximize and close made Wine send or post to the program has
// gone ahead, and a Calculate command posted after it is handled after
// that too.
TEST(WindowManager, ItsButtonsLeaveTheDialogSound)
{
    if (!e2e::UnderWindowManager())
        GTEST_SKIP() << kVirtualDesktop;
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetAll(kGood, &why)) << why;
    ASSERT_TRUE(app.ClickToFocus(IDC_A22, &why)) << why;
    RECT before;
    GetWindowRect(app.dialog(), &before);
    const unsigned long dialog = e2e::XWindowOf(app.dialog());
    std::vector<RECT> buttons;
    ASSERT_TRUE(e2e::XTitleButtons(dialog, &buttons, &why)) << why;
    ASSERT_GE(buttons.size(), 3u) << "buttons in the window manager's title bar";
    const RECT minimize = buttons[buttons.size() - 3], maximize = buttons[buttons.size() - 2],
               close = buttons.back();

    ASSERT_TRUE(e2e::XClick(maximize, &why)) << why;
    ASSERT_TRUE(e2e::XClick(close, &why)) << why;
    ASSERT_TRUE(e2e::XClick(minimize, &why)) << why;
    ASSERT_TRUE(e2e::WaitFor([&] {
        return e2e::XState(dialog) == "Iconic IsUnMapped" && GetForegroundWindow() != app.dialog();
    })) << "after a click on the minimize button the X window is "
        << e2e::XState(dialog) << ", the dialog is "
        << (GetForegroundWindow() == app.dialog() ? "" : "not ") << "the foreground window";
    ASSERT_TRUE(app.running()) << "the program ended, exit code " << app.WaitExit(0);

    ASSERT_TRUE(e2e::XActivate(dialog, &why)) << why;
    EXPECT_TRUE(e2e::WaitFor([&] {
        return e2e::XState(dialog) == "Normal IsViewable" && GetForegroundWindow() == app.dialog();
    })) << "the window manager's activation left the X window "
        << e2e::XState(dialog) << ", the dialog is "
        << (GetForegroundWindow() == app.dialog() ? "" : "not ") << "the foreground window";
    // The focus is where it was before.
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(IDC_A22); }))
        << "focus on " << app.FocusName() << " after the window came back";
    app.PostCalculate();
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == kGoodLabel; }))
        << "label " << Show(app.Label());

    ASSERT_TRUE(app.running()) << "the program ended, exit code " << app.WaitExit(0);
    EXPECT_TRUE(app.NoPopup(&why)) << why;
    EXPECT_TRUE(IsWindowVisible(app.dialog()));
    EXPECT_FALSE(IsIconic(app.dialog())) << "minimized";
    EXPECT_FALSE(IsZoomed(app.dialog())) << "maximized";
    RECT after;
    GetWindowRect(app.dialog(), &after);
    EXPECT_EQ(Describe(after), Describe(before)) << "window rectangle";
    EXPECT_TRUE(app.EnterAndCalculate(kTyped, &why)) << why;
    EXPECT_EQ(app.Label(), "Result: 27");
}

}  // namespace
