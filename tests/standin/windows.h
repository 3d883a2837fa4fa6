/* Host stand-in for the few user-interface services the Calculate command
   uses, so that app/calculate.cpp compiles and runs unchanged on Linux. Declared from
   the services' documented contracts; standin.cpp implements them against
   an in-memory dialog that tests fill and inspect. */
#ifndef QUOBRIX_STANDIN_WINDOWS_H
#define QUOBRIX_STANDIN_WINDOWS_H

#include <stdint.h>

typedef struct StandInWindow *HWND;
typedef int BOOL;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef unsigned long DWORD;
typedef long LONG;
typedef char *LPSTR;
typedef const char *LPCSTR;
/* The dialog's state names the edit control's procedure, which the command
   never calls. */
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#define IDOK 1
#define MB_OK 0x00000000u
#define MB_ICONWARNING 0x00000030u
#define WM_GETTEXTLENGTH 0x000Eu
#define EM_SETSEL 0x00B1u
#define EVENT_OBJECT_NAMECHANGE 0x800Cu
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#define CHILDID_SELF 0

int GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
HWND SetFocus(HWND hWnd);
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

#endif
