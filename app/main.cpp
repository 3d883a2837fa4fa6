#include <windows.h>

#include "calculate.h"
#include "entry.h"
#include "resource.h"

HWND g_hMainDlg;

static void Warn(const char *message)
{
    MessageBoxA(NULL, message, "Warning", MB_OK | MB_ICONWARNING);
}

/* Only the two commands matter; the cancel command that a close request
   produces is ignored, so the window stays open. */
static INT_PTR CALLBACK MainDlgProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        PostQuitMessage(0);
        break;
    case IDC_CALCULATE:
        OnCalculate();
        break;
    }
    return FALSE;
}

/* No IsDialogMessage and no accelerators: Tab and Enter are left to the
   edit controls, which ignore them. */
static int RunMessageLoop(void)
{
    MSG msg;
    BOOL result;
    while ((result = GetMessageA(&msg, g_hMainDlg, 0, 0)) != 0) {
        if (result == -1) {
            Warn("Quobrix stopped: its window no longer receives messages.");
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    g_hMainDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_MAIN), NULL,
                                    MainDlgProc, 0);
    if (g_hMainDlg == NULL) {
        Warn("The Quobrix window could not be created.");
        return 1;
    }

    /* WM_INITDIALOG is left unhandled, so the platform places no focus of
       its own; this one holds when the window appears. */
    SetFocus(GetDlgItem(g_hMainDlg, IDC_A11));
    /* The template sets no limit; this keeps every text within the buffer
       that the Calculate command reads it into. */
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        SendDlgItemMessageA(g_hMainDlg, id, EM_LIMITTEXT, ENTRY_TEXT_MAX, 0);

    /* Whatever show command the process was started with. */
    ShowWindow(g_hMainDlg, SW_SHOWNORMAL);
    UpdateWindow(g_hMainDlg);
    return RunMessageLoop();
}
