#include "calculate.h"

#include "entry.h"
#include "resource.h"

/* The text limit bounds typing and pasting, not WM_SETTEXT, and it counts
   characters while the buffer holds bytes (a double-byte code page needs
   up to two per character). So the length comes first: a text that does
   not fit is not read, and the entry check finds it malformed. The ANSI
   length can over-estimate only for non-ASCII text, malformed anyway. */
static int ReadField(int k, char *buffer, const void *)
{
    int id = IDC_A11 + k;
    LRESULT length = SendDlgItemMessageA(g_dialog.window, id, WM_GETTEXTLENGTH, 0, 0);
    if (length > ENTRY_TEXT_MAX)
        return ENTRY_TOO_LONG;
    return (int)GetDlgItemTextA(g_dialog.window, id, buffer, TEXT_BUFFER_SIZE);
}

void ShowWarning(HWND owner, const char *message)
{
    MessageBoxA(owner, message, "Warning", MB_OK | MB_ICONWARNING);
}

/* The box runs a modal loop, in which another program may change the
   field: the selection is made afterwards, of whatever text it holds then
   (an end of -1 selects to the end of the text). */
static void WarnAboutField(const EntryFault *fault)
{
    int id = IDC_A11 + fault->index;
    ShowWarning(g_dialog.window, fault->warning);
    SetFocus(GetDlgItem(g_dialog.window, id));
    if (fault->check == Invalid)
        SendDlgItemMessageA(g_dialog.window, id, EM_SETSEL, 0, -1);
}

/* Wine raises no event when a static control's text is set, and Windows
   documents the name-change event for window objects, not for a label's
   client object, which a screen reader reads: this one tells a listening
   client that the result changed. */
static void ShowResult(const char *text)
{
    HWND label = GetDlgItem(g_dialog.window, IDC_RESULT);
    SetWindowTextA(label, text);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
}

static void Calculate(void)
{
    char text[TEXT_BUFFER_SIZE];
    EntryFault fault;
    if (CalculateResultText(ReadField, NULL, text, &fault))
        ShowResult(text);
    else
        WarnAboutField(&fault);
}

void OnCalculate(void)
{
    /* A warning box's modal loop dispatches whatever is sent or posted to
       the dialog, a Calculate command included: one that arrives while a
       command is in progress is dropped rather than nested. */
    if (g_dialog.calculating)
        return;
    g_dialog.calculating = true;
    Calculate();
    g_dialog.calculating = false;
}
