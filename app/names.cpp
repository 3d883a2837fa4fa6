#include "names.h"

#include <stdio.h>

#include "calculate.h"
#include "determinant.h"
#include "fields.h"
#include "resource.h"

/* Long enough for "Row 3, column 3". */
#define NAME_SIZE 16

/* The procedures that the watch for a client's first request stands in
   front of: the fields' (shared by the nine) and the dialog's. */
static WNDPROC s_fieldProc;
static WNDPROC s_dialogProc;

/* The platform's accessible object of an edit control takes its name from
   the static text just before it in z order, a hidden one too. The label
   lies where its field is, for a client that looks for a label by place,
   and is never shown. */
static void AddNameLabel(int k, HWND after)
{
    HWND field = GetDlgItem(g_hMainDlg, IDC_A11 + k);
    char name[NAME_SIZE];
    snprintf(name, sizeof name, "Row %d, column %d", k / MATRIX_ORDER + 1, k % MATRIX_ORDER + 1);
    RECT r;
    GetWindowRect(field, &r);
    MapWindowPoints(NULL, g_hMainDlg, (POINT *)&r, 2);
    HWND label = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "STATIC", name, WS_CHILD | SS_LEFT, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, g_hMainDlg,
                                 (HMENU)(INT_PTR)(IDC_NAME_A11 + k), GetModuleHandleA(NULL), NULL);
    SetWindowPos(label, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

/* The watch ends first, so that a request that arrives while the labels
   are made is not handled twice. */
static void NameFields(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        ReplaceWindowProc(GetDlgItem(g_hMainDlg, IDC_A11 + k), s_fieldProc);
    ReplaceWindowProc(g_hMainDlg, s_dialogProc);
    HWND after = HWND_TOP;
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        AddNameLabel(k, after);
        after = GetDlgItem(g_hMainDlg, IDC_A11 + k);
    }
}

/* The first request may come to a field or to the dialog: a client that
   finds the window walks the dialog's children from the dialog's own
   object, and counts them before it asks the first one. The labels must be
   there by then, or the walk loses as many controls at its end as labels
   came in before them. */
static LRESULT CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC replaced = window == g_hMainDlg ? s_dialogProc : s_fieldProc;
    if (message == WM_GETOBJECT)
        NameFields();
    return CallReplacedProc(replaced, window, message, wParam, lParam);
}

void NameFieldsOnRequest(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        s_fieldProc = ReplaceWindowProc(GetDlgItem(g_hMainDlg, IDC_A11 + k), WatchingProc);
    s_dialogProc = ReplaceWindowProc(g_hMainDlg, WatchingProc);
}
