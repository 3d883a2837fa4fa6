#include "fields.h"

#include "calculate.h"
#include "determinant.h"
#include "entry.h"
#include "resource.h"

/* The characters a field keeps of a text set from outside: one more than
   it holds, so that the text stays too long and is reported as malformed,
   as the whole of it would be. */
#define KEPT_CHARACTERS ENTRY_TOO_LONG

static WNDPROC s_editProc;

/* The bytes of the first KEPT_CHARACTERS characters in the system code
   page, a double-byte character whole; the text's own length when it is
   shorter. Stops there, however long the text is. */
static int KeptBytes(const char *text)
{
    int bytes = 0;
    for (int chars = 0; chars < KEPT_CHARACTERS && text[bytes] != 0; ++chars)
        bytes += IsDBCSLeadByte((BYTE)text[bytes]) && text[bytes + 1] != 0 ? 2 : 1;
    return bytes;
}

/* The same in UTF-16 units, a surrogate pair whole. */
static int KeptUnits(const WCHAR *text)
{
    int units = 0;
    while (units < KEPT_CHARACTERS && text[units] != 0)
        ++units;
    if (units > 0 && IS_HIGH_SURROGATE(text[units - 1]) && text[units] != 0)
        ++units;
    return units;
}

WNDPROC ReplaceWindowProc(HWND window, WNDPROC proc)
{
    LONG_PTR replaced = IsWindowUnicode(window)
                            ? SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)proc)
                            : SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)proc);
    return (WNDPROC)replaced;
}

LRESULT CallReplacedProc(WNDPROC replaced, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsWindowUnicode(window))
        return CallWindowProcW(replaced, window, message, wParam, lParam);
    return CallWindowProcA(replaced, window, message, wParam, lParam);
}

static LRESULT CallEdit(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallReplacedProc(s_editProc, field, message, wParam, lParam);
}

/* Typing and pasting stop at ENTRY_TEXT_MAX characters; WM_SETTEXT from
   another program does not, and Wine's edit control takes time that grows
   with the square of a long text (seconds for 64 KiB, more than a minute
   for 256 KiB), in which the program answers nobody. Such a text is
   malformed whatever it holds, so the field keeps only its beginning. */
static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SETTEXT || lParam == 0)
        return CallEdit(field, message, wParam, lParam);
    if (IsWindowUnicode(field)) {
        const WCHAR *text = (const WCHAR *)lParam;
        WCHAR kept[KEPT_CHARACTERS + 2];
        int units = KeptUnits(text);
        if (text[units] == 0)
            return CallEdit(field, message, wParam, lParam);
        lstrcpynW(kept, text, units + 1);
        return CallEdit(field, message, wParam, (LPARAM)kept);
    }
    const char *text = (const char *)lParam;
    char kept[2 * KEPT_CHARACTERS + 1];
    int bytes = KeptBytes(text);
    if (text[bytes] == 0)
        return CallEdit(field, message, wParam, lParam);
    lstrcpynA(kept, text, bytes + 1);
    return CallEdit(field, message, wParam, (LPARAM)kept);
}

void GuardFieldTexts(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        s_editProc = ReplaceWindowProc(GetDlgItem(g_hMainDlg, IDC_A11 + k), FieldProc);
}
