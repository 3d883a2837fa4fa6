#include "names.h"

#include <stdio.h>

#include "calculate.h"
#include "determinant.h"
#include "resource.h"

/* Long enough for "Row 3, column 3". */
#define NAME_SIZE 16

/* The edit control's own procedure, shared by the nine fields, and whether
   it takes Unicode messages. The fields keep their character set while
   they are watched: a Unicode text sent to them must not pass through the
   code page. */
static WNDPROC s_editProc;
static BOOL s_unicode;

static WNDPROC SetFieldProc(int k, WNDPROC proc)
{
    HWND field = GetDlgItem(g_hMainDlg, IDC_A11 + k);
    LONG_PTR previous = s_unicode ? SetWindowLongPtrW(field, GWLP_WNDPROC, (LONG_PTR)proc)
                                  : SetWindowLongPtrA(field, GWLP_WNDPROC, (LONG_PTR)proc);
    return (WNDPROC)previous;
}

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

/* The fields get their own procedure back first, so that a request that
   arrives while the labels are made is not handled twice. */
static void NameFields(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        SetFieldProc(k, s_editProc);
    HWND after = HWND_TOP;
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        AddNameLabel(k, after);
        after = GetDlgItem(g_hMainDlg, IDC_A11 + k);
    }
}

static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT)
        NameFields();
    if (s_unicode)
        return CallWindowProcW(s_editProc, field, message, wParam, lParam);
    return CallWindowProcA(s_editProc, field, message, wParam, lParam);
}

void NameFieldsOnRequest(void)
{
    s_unicode = IsWindowUnicode(GetDlgItem(g_hMainDlg, IDC_A11));
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        s_editProc = SetFieldProc(k, FieldProc);
}
