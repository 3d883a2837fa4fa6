#include "calculate.h"

#include "determinant.h"
#include "entry.h"
#include "resource.h"

/* The text limit bounds typing and pasting, not WM_SETTEXT, and it counts
   characters while the buffer holds bytes (a double-byte code page needs
   up to two per character). So the length comes first: a text that does
   not fit is not read, and the entry check finds it malformed. The ANSI
   length can over-estimate only for non-ASCII text, malformed anyway. */
static int ReadField(int k, char *buffer, void *)
{
    int id = IDC_A11 + k;
    int length = (int)SendDlgItemMessageA(g_hMainDlg, id, WM_GETTEXTLENGTH, 0, 0);
    if (length > ENTRY_TEXT_MAX)
        return length;
    return (int)GetDlgItemTextA(g_hMainDlg, id, buffer, TEXT_BUFFER_SIZE);
}

static void WarnAboutField(int id, const char *message)
{
    MessageBoxA(g_hMainDlg, message, "Warning", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(g_hMainDlg, id));
}

static void Calculate(void)
{
    char text[TEXT_BUFFER_SIZE];
    Matrix3 matrix;
    EntryFault fault;

    if (!ReadMatrix(ReadField, NULL, text, &matrix, &fault)) {
        int id = IDC_A11 + fault.index;
        if (fault.check == Empty) {
            WarnAboutField(id, WARNING_EMPTY);
            return;
        }
        WarnAboutField(id, WARNING_MALFORMED);
        SendDlgItemMessageA(g_hMainDlg, id, EM_SETSEL, 0, fault.length);
        return;
    }

    FormatResult(ComputeDeterminant(&matrix), text, sizeof text);
    SetWindowTextA(GetDlgItem(g_hMainDlg, IDC_RESULT), text);
}

void OnCalculate(void)
{
    /* A warning box's modal loop dispatches whatever is sent or posted to
       the dialog, a Calculate command included: one that arrives while a
       command is in progress is dropped rather than nested. */
    static bool busy;
    if (busy)
        return;
    busy = true;
    Calculate();
    busy = false;
}
