#include "calculate.h"

#include "determinant.h"
#include "entry.h"
#include "resource.h"

static void WarnAboutField(int id, const char *message)
{
    MessageBoxA(g_hMainDlg, message, "Warning", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(g_hMainDlg, id));
}

void OnCalculate(void)
{
    char text[TEXT_BUFFER_SIZE];
    Matrix3 matrix;

    for (int k = 0; k < 9; ++k) {
        int id = IDC_A11 + k;
        int length = GetDlgItemTextA(g_hMainDlg, id, text, sizeof text);
        if (length == 0) {
            WarnAboutField(id, "Please fill all fields");
            return;
        }
        if (CheckEntryText(text, length) == Invalid) {
            WarnAboutField(id, "You must enter floating-point or integer number");
            SendDlgItemMessageA(g_hMainDlg, id, EM_SETSEL, 0, length);
            return;
        }
        matrix.e[k] = ConvertEntry(text);
    }

    FormatResult(ComputeDeterminant(&matrix), text, sizeof text);
    SetWindowTextA(GetDlgItem(g_hMainDlg, IDC_RESULT), text);
}
