#include "fields.h"

#include "calculate.h"
#include "determinant.h"
#include "entry.h"
#include "resource.h"

#include <wchar.h>

/* The characters a field keeps of a text set from outside: one more than
   it holds, so that the text stays too long and is reported as malformed,
   as the whole of it would be. */
#define KEPT_CHARACTERS ENTRY_TOO_LONG

static WNDPROC s_editProc;

/* Through the Unicode entry points the procedure in front gets a text
   sent in either character set as the platform converts it for a Unicode
   window, and hands it on as the replaced one takes it: a Unicode text sent
   to a Unicode control does not pass through the code page. */
WNDPROC ReplaceWindowProc(HWND window, WNDPROC proc)
{
    return (WNDPROC)SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)proc);
}

LRESULT CallReplacedProc(WNDPROC replaced, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(replaced, window, message, wParam, lParam);
}

static LRESULT CallEdit(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallReplacedProc(s_editProc, field, message, wParam, lParam);
}

/* Typing and pasting stop at ENTRY_TEXT_MAX characters; WM_SETTEXT from
   another program does not, and Wine's edit control takes time that grows
   with the square of a long text (seconds for 64 KiB, more than a minute
   for 256 KiB), in which the program answers nobody. Such a text is
   malformed whatever it holds, so the field keeps only its beginning: the
   control's own limit, one character higher for the moment, cuts it as it
   is put in. */
static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SETTEXT || lParam == 0)
        return CallEdit(field, message, wParam, lParam);
    if (wcslen((const WCHAR *)lParam) <= KEPT_CHARACTERS)
        return CallEdit(field, message, wParam, lParam);
    CallEdit(field, EM_LIMITTEXT, KEPT_CHARACTERS, 0);
    CallEdit(field, WM_SETTEXT, 0, (LPARAM)L"");
    CallEdit(field, EM_REPLACESEL, FALSE, lParam);
    CallEdit(field, EM_LIMITTEXT, ENTRY_TEXT_MAX, 0);
    return TRUE;
}

void GuardFieldTexts(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        s_editProc = ReplaceWindowProc(GetDlgItem(g_hMainDlg, IDC_A11 + k), FieldProc);
}
