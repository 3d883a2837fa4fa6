#include "names.h"

#include <stdio.h>

#include "determinant.h"
#include "dialog.h"
#include "resource.h"

/* Long enough for "Row 3, column 3". */
#define NAME_SIZE 16

/* The platform's accessible object of an edit control takes its name from
   the static text just before it in z order, a hidden one too. The label
   lies where its field is, for a client that looks for a label by place,
   and is never shown. */
static void AddNameLabel(int k, HWND after)
{
    HWND field = GetDlgItem(g_dialog.window, IDC_A11 + k);
    char name[NAME_SIZE];
    snprintf(name, sizeof name, "Row %d, column %d", k / MATRIX_ORDER + 1, k % MATRIX_ORDER + 1);
    RECT r;
    GetWindowRect(field, &r);
    MapWindowPoints(NULL, g_dialog.window, (POINT *)&r, 2);
    HWND label = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "STATIC", name, WS_CHILD | SS_LEFT, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, g_dialog.window,
                                 (HMENU)(INT_PTR)(IDC_NAME_A11 + k), GetModuleHandleA(NULL), NULL);
    SetWindowPos(label, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

/* The first request may come to a field or to the dialog: a client that
   finds the window walks the dialog's children from the dialog's own
   object, and counts them before it asks the first one. The labels must be
   there by then, or the walk loses as many controls at its end as labels
   came in before them. They count as made from the start, so that a
   request that arrives while they are made is not handled twice. A request
   while the dialog is being created, before its handle is known, names
   nothing: the next one does. */
void NameFieldsOnFirstRequest(void)
{
    if (g_dialog.fieldsNamed || g_dialog.window == NULL)
        return;
    g_dialog.fieldsNamed = true;
    HWND after = HWND_TOP;
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        AddNameLabel(k, after);
        after = GetDlgItem(g_dialog.window, IDC_A11 + k);
    }
}
