#ifndef QUOBRIX_FIELDS_H
#define QUOBRIX_FIELDS_H

#include <windows.h>

/* Puts the entry fields' own procedure in front of the edit control's:
   it keeps a text that another program sets short enough for the control
   to handle at once. */
void GuardFieldTexts(void);

/* Puts proc, which takes Unicode messages, in front of a window's
   procedure and returns the one it replaces. */
WNDPROC ReplaceWindowProc(HWND window, WNDPROC proc);
/* Hands a message on to the procedure that ReplaceWindowProc replaced. */
LRESULT CallReplacedProc(WNDPROC replaced, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
