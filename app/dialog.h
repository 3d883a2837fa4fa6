#ifndef QUOBRIX_DIALOG_H
#define QUOBRIX_DIALOG_H

#include <windows.h>

/* The main dialog's state, all of it in one place. The dialog is created
   once at start-up, before any command or request can arrive. */
struct MainDialog {
    HWND window;
    /* The edit control's own procedure, which the fields' watch
       (fields.cpp) stands in front of. */
    WNDPROC editProc;
    /* The fields' hidden name labels are made (names.cpp). */
    bool fieldsNamed;
    /* A Calculate command is in progress (calculate.cpp). */
    bool calculating;
};

extern MainDialog g_dialog;

#endif
