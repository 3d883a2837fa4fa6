// A stand-in for Quobrix.exe that the harness's own tests drive: a dialog
// with the same controls by identifier, whose Calculate command takes its
// time before it sets the label (a harness that returns before the command
// has been handled reads the label unchanged), and whose first field drops
// input once as a loaded platform can: its first Shift+Home acts as Home,
// its first Ctrl+V types `v` (a harness that does not see that goes on with
// the wrong text).
#include "harness_dialog.h"
#include "resource.h"

#include <windows.h>

namespace
{

// Long enough that a harness that does not wait for the command reads the
// label first, however loaded the machine.
constexpr DWORD kSlowMs = 1500;

struct Control {
    const char *class_name;
    int id;
    DWORD style;
    int x, y, w, h;  // pixels
};

// The nine fields by row, Calculate, Exit and the label.
const Control kControls[] = {
    {"EDIT", IDC_A11, WS_BORDER | ES_AUTOHSCROLL, 10, 10, 70, 24},
    {"EDIT", IDC_A12, WS_BORDER | ES_AUTOHSCROLL, 90, 10, 70, 24},
    {"EDIT", IDC_A13, WS_BORDER | ES_AUTOHSCROLL, 170, 10, 70, 24},
    {"EDIT", IDC_A21, WS_BORDER | ES_AUTOHSCROLL, 10, 44, 70, 24},
    {"EDIT", IDC_A22, WS_BORDER | ES_AUTOHSCROLL, 90, 44, 70, 24},
    {"EDIT", IDC_A23, WS_BORDER | ES_AUTOHSCROLL, 170, 44, 70, 24},
    {"EDIT", IDC_A31, WS_BORDER | ES_AUTOHSCROLL, 10, 78, 70, 24},
    {"EDIT", IDC_A32, WS_BORDER | ES_AUTOHSCROLL, 90, 78, 70, 24},
    {"EDIT", IDC_A33, WS_BORDER | ES_AUTOHSCROLL, 170, 78, 70, 24},
    {"BUTTON", IDC_CALCULATE, BS_PUSHBUTTON, 10, 116, 110, 28},
    {"BUTTON", IDOK, BS_PUSHBUTTON, 130, 116, 110, 28},
    {"STATIC", IDC_RESULT, SS_LEFT, 10, 154, 230, 20},
};

// The command's time, in which the thread still answers what other
// programs send it (a reader's question, a read of the label) but takes no
// input: a harness that reads the label too soon gets the old one at once,
// and a click sent meanwhile is handled after the command.
void TakeItsTime()
{
    const DWORD start = GetTickCount();
    for (DWORD spent = 0; spent < kSlowMs; spent = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kSlowMs - spent, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

WNDPROC g_edit_proc;
bool g_dropped_selection = false;
bool g_dropped_paste = false;

LRESULT CALLBACK DroppingFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PASTE && !g_dropped_paste) {
        g_dropped_paste = true;
        return CallWindowProcA(g_edit_proc, field, WM_CHAR, 'v', 0);
    }
    const LRESULT result = CallWindowProcA(g_edit_proc, field, message, wParam, lParam);
    if (message == WM_KEYDOWN && wParam == VK_HOME && GetKeyState(VK_SHIFT) < 0 &&
        !g_dropped_selection) {
        g_dropped_selection = true;
        // What Home leaves without Shift: the caret at the start.
        CallWindowProcA(g_edit_proc, field, EM_SETSEL, 0, 0);
    }
    return result;
}

void MakeControls(HWND dialog)
{
    for (const Control &c : kControls)
        CreateWindowExA(0, c.class_name, c.class_name[0] == 'S' ? "Result:" : "",
                        WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.w, c.h, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                        GetModuleHandleA(nullptr), nullptr);
    g_edit_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        GetDlgItem(dialog, IDC_A11), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DroppingFieldProc)));
    SetDlgItemTextA(dialog, IDC_CALCULATE, "Calculate");
    SetDlgItemTextA(dialog, IDOK, "Exit");
}

INT_PTR CALLBACK SlowDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK)
        PostQuitMessage(0);
    if (LOWORD(wParam) == IDC_CALCULATE) {
        TakeItsTime();
        SetDlgItemTextA(dialog, IDC_RESULT, e2e::kSlowLabel);
    }
    return FALSE;
}

// An empty template (no menu, the dialog class, no title): the controls
// are made as windows once the dialog is.
struct alignas(4) Template {
    DLGTEMPLATE dialog;
    WORD menu, window_class, title;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    const Template empty = {{WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0, 0}, 0, 0, 0};
    HWND dialog = CreateDialogIndirectParamA(instance, &empty.dialog, nullptr, SlowDialogProc, 0);
    if (dialog == nullptr)
        return 1;
    MakeControls(dialog);
    SetWindowPos(dialog, nullptr, 100, 100, 260, 220, SWP_NOZORDER);
    SetFocus(GetDlgItem(dialog, IDC_A11));
    ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
