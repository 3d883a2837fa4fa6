// The main window as it appears on the desktop, and the state it starts in.
// The template's exact bytes are checked in the executable by tests/pe.
#include "harness.h"
#include "main_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::Show;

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
// for this template's font: a hidden copy of the same dialog in the driver.
class DialogUnits
{
  public:
    DialogUnits()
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
    }
    ~DialogUnits()
    {
        if (dialog_ != nullptr)
            DestroyWindow(dialog_);
    }
    bool ok() const { return dialog_ != nullptr; }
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
    HWND dialog_ = nullptr;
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

}  // namespace
