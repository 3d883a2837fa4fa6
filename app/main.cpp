#include <windows.h>

#include "calculate.h"
#include "dialog.h"
#include "entry.h"
#include "fields.h"
#include "names.h"
#include "resource.h"

MainDialog g_dialog;

/* Of the commands only the two matter; the cancel command that a close
   request produces is ignored, so the window stays open. A client's
   request for the dialog's accessible object is answered by the platform
   once the fields have their names. */
static INT_PTR CALLBACK MainDlgProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_GETOBJECT)
        NameFieldsOnFirstRequest();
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
    while ((result = GetMessageA(&msg, g_dialog.window, 0, 0)) != 0) {
        /* Retrieval can fail while the window lives on: Wine fails it once
           for a message too large to deliver, such as a megabyte of text
           that another program sends to a field. The dialog's first field
           is found for as long as the dialog lives. */
        if (result == -1 && GetDlgItem(g_dialog.window, IDC_A11) != NULL)
            continue;
        if (result == -1) {
            ShowWarning(NULL, "Quobrix stopped: its window no longer receives messages.");
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

/* A dialog template names no icon and the dialog class has none, so without
   these the taskbar and Alt+Tab show the generic one. Shared icons go with
   the process, as the window does. */
static void SetWindowIcons(void)
{
    HINSTANCE module = GetModuleHandleA(NULL);
    HICON bigIcon =
        (HICON)LoadImageA(module, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED);
    HICON smallIcon =
        (HICON)LoadImageA(module, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    SendMessageA(g_dialog.window, WM_SETICON, ICON_BIG, (LPARAM)bigIcon);
    SendMessageA(g_dialog.window, WM_SETICON, ICON_SMALL, (LPARAM)smallIcon);
}

/* The focus was set into the first field while the window was hidden,
   which made the window active before it could be the foreground window:
   Wine then raised no focus event that a client could follow, and drew the
   caption as that of an inactive window, which its becoming the foreground
   window a moment later does not redraw. Once the window is shown both are
   said again (under a window manager, which draws the caption itself,
   Wine draws none). */
static void AnnounceFocus(void)
{
    NotifyWinEvent(EVENT_OBJECT_FOCUS, GetDlgItem(g_dialog.window, IDC_A11), OBJID_CLIENT,
                   CHILDID_SELF);
    SendMessageA(g_dialog.window, WM_NCACTIVATE, TRUE, 0);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    g_dialog.window = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_MAIN), NULL,
                                         MainDlgProc, 0);
    if (g_dialog.window == NULL) {
        ShowWarning(NULL, "The Quobrix window could not be created.");
        return 1;
    }
    SetWindowIcons();
    WatchFields();

    /* WM_INITDIALOG is left unhandled, so the platform places no focus of
       its own; this one holds when the window appears. */
    SetFocus(GetDlgItem(g_dialog.window, IDC_A11));
    /* The template sets no limit; this keeps every text within the buffer
       that the Calculate command reads it into. */
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        SendDlgItemMessageA(g_dialog.window, IDC_A11 + k, EM_LIMITTEXT, ENTRY_TEXT_MAX, 0);

    /* The normal state is asked for, not WinMain's show command. Windows
       documents that a process's first ShowWindow may still follow the
       show command in the STARTUPINFO its launcher passed; Wine does not,
       and there the window opens normal even when started minimized or
       hidden (the end-to-end tests check that). */
    ShowWindow(g_dialog.window, SW_SHOWNORMAL);
    UpdateWindow(g_dialog.window);
    AnnounceFocus();
    return RunMessageLoop();
}
