#include "fields.h"

#include "dialog.h"
#include "entry.h"
#include "names.h"
#include "resource.h"

#include <string.h>
#include <wchar.h>

/* The characters a field keeps of a text set from outside: one more than
   it holds, so that the text stays too long and is reported as malformed,
   as the whole of it would be. */
#define KEPT_CHARACTERS ENTRY_TOO_LONG

/* The watch is put in front through the entry point of the field's own
   character set (an edit control of Common Controls 6 is a Unicode window,
   the platform's older one is not), which keeps the field in that set: it
   gets each message as the field would have, and hands it on unconverted,
   so a Unicode text sent to a Unicode field does not pass through the code
   page either. */
static LRESULT CallEdit(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsWindowUnicode(field))
        return CallWindowProcW(g_dialog.editProc, field, message, wParam, lParam);
    return CallWindowProcA(g_dialog.editProc, field, message, wParam, lParam);
}

static size_t TextLength(HWND field, LPARAM text)
{
    if (IsWindowUnicode(field))
        return wcslen((const WCHAR *)text);
    return strlen((const char *)text);
}

/* Typing and pasting stop at ENTRY_TEXT_MAX characters; WM_SETTEXT from
   another program does not, and Wine's edit control takes time that grows
   with the square of a long text (seconds for 64 KiB, more than a minute
   for 256 KiB), in which the program answers nobody. Such a text is
   malformed whatever it holds, so the field keeps only its beginning: the
   control's own limit, one character higher for the moment, cuts it as it
   is put in. An 8-bit field counts the length in bytes, so a text of
   double-byte characters may come this way too, and the limit then keeps
   it whole. (L"" is an empty text in either character set.) */
static LRESULT SetLongText(HWND field, LPARAM text)
{
    CallEdit(field, EM_LIMITTEXT, KEPT_CHARACTERS, 0);
    CallEdit(field, WM_SETTEXT, 0, (LPARAM)L"");
    CallEdit(field, EM_REPLACESEL, FALSE, text);
    CallEdit(field, EM_LIMITTEXT, ENTRY_TEXT_MAX, 0);
    return TRUE;
}

/* Watches a field's texts set from outside (WM_SETTEXT) and a client's
   requests for its accessible object (WM_GETOBJECT). */
static LRESULT CALLBACK FieldWatchProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT)
        NameFieldsOnFirstRequest();
    if (message == WM_SETTEXT && lParam != 0 && TextLength(field, lParam) > KEPT_CHARACTERS)
        return SetLongText(field, lParam);
    return CallEdit(field, message, wParam, lParam);
}

void WatchFields(void)
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        HWND field = GetDlgItem(g_dialog.window, IDC_A11 + k);
        LONG_PTR watch = (LONG_PTR)FieldWatchProc;
        g_dialog.editProc =
            (WNDPROC)(IsWindowUnicode(field) ? SetWindowLongPtrW(field, GWLP_WNDPROC, watch)
                                             : SetWindowLongPtrA(field, GWLP_WNDPROC, watch));
    }
}
